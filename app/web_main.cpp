// The program's entry on the web page: the game on the web host.
#include "flow/flow.h"
#include "platform/web/web_host.h"

int main() {
    static M_Function::WebHost host;
    M_Function::UseHost(&host);
    host.Start();
    Module1::Main();
}
