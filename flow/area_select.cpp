// The area-select dialog and the reading of its answer as a number.
#include <cstddef>
#include <limits>
#include <string>
#include <system_error>

#include "flow/flow.h"
#include "platform/m_function.h"
#include "rules/world_state.h"

namespace Module1 {

namespace {

// Longer answers are cut here before reading; the dialog caps what can be typed anyway,
// and no area number or code needs a fraction of this.
constexpr std::size_t kAnswerLimit = 1024;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// "&H1F" and "&O17": the digits that fit the base, read as far as they go.
double ReadBased(const std::string& s, std::size_t pos, int base, bool& outOfRange) {
    double value = 0;
    for (; pos < s.size() && DigitValue(s[pos]) < base; ++pos) value = value * base + DigitValue(s[pos]);
    outOfRange = value > std::numeric_limits<double>::max();
    return outOfRange ? 0 : value;
}

// A decimal number: sign, digits with at most one point, then an exponent if it has digits.
double ReadDecimal(const std::string& s, bool& outOfRange) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) negative = s[pos++] == '-';

    std::string number;     // what std::from_chars reads: no sign, no blanks
    int intDigits = 0;      // integer digits after leading zeros
    int fractionZeros = 0;  // zeros after the point before the first other digit
    bool seenPoint = false, seenDigit = false, seenNonZero = false;
    for (; pos < s.size(); ++pos) {
        const char c = s[pos];
        if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else if (IsDigit(c)) {
            seenDigit = true;
            if (c != '0') seenNonZero = true;
            if (!seenPoint && seenNonZero) ++intDigits;
            if (seenPoint && !seenNonZero) ++fractionZeros;
        } else {
            break;
        }
        number += c;
    }
    if (!seenDigit) return 0;

    long long exponent = 0;
    if (pos < s.size() && (s[pos] == 'E' || s[pos] == 'e')) {
        std::size_t e = pos + 1;
        bool expNegative = false;
        if (e < s.size() && (s[e] == '+' || s[e] == '-')) expNegative = s[e++] == '-';
        if (e < s.size() && IsDigit(s[e])) {
            std::string digits;
            for (; e < s.size() && IsDigit(s[e]); ++e) {
                digits += s[e];
                if (exponent < 1000000000) exponent = exponent * 10 + (s[e] - '0');
            }
            if (expNegative) exponent = -exponent;
            number += 'e';
            if (expNegative) number += '-';
            number += digits;
        }
    }

    double value = 0;
    const std::errc ec = M_Function::ReadDecimal(number, value);
    if (ec == std::errc::result_out_of_range) {
        // Too large is out of range; too small is as good as 0.
        const long long magnitude = intDigits > 0 ? exponent + intDigits : exponent - fractionZeros;
        outOfRange = seenNonZero && magnitude > 0;
        return 0;
    }
    if (ec != std::errc()) return 0;
    return negative ? -value : value;
}

}  // namespace

double ReadAnswerNumber(const std::string& text, bool& outOfRange) {
    outOfRange = false;
    std::string s;
    s.reserve(text.size());
    for (char c : text)
        if (!IsBlank(c)) s += c;

    if (s.size() >= 2 && s[0] == '&') {
        if (s[1] == 'H' || s[1] == 'h') return ReadBased(s, 2, 16, outOfRange);
        if (s[1] == 'O' || s[1] == 'o') return ReadBased(s, 2, 8, outOfRange);
    }
    return ReadDecimal(s, outOfRange);
}

void AskAreaNumber() {
    AreaNo = 0;
    std::string answer = M_Function::InputBox("INPUT AREA NUMBER (0-40)", "AREA SELECT", "0");
    if (answer.empty()) return;
    if (answer == SecretCode) {
        AreaNo = 50;
        return;
    }
    if (answer.size() > kAnswerLimit) answer.resize(kAnswerLimit);
    bool outOfRange = false;
    const double value = ReadAnswerNumber(answer, outOfRange);
    if (!outOfRange && value >= 0 && value <= 40) AreaNo = CInt(value);
}

}  // namespace Module1
