# cmake -DIN=file -DOUT=file.cpp -DNAME=symbol -P embed_bytes.cmake: a C++ source holding
# the file's bytes as `extern const unsigned char NAME[]` and `extern const unsigned long
# long NAME_size`, so a table made at build time travels inside the program.
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUT}.tmp" "// Written at build time from ${IN}.\n"
  "extern const unsigned char ${NAME}[] = {\n${bytes}0};\n"
  "extern const unsigned long long ${NAME}_size = ${size};\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
