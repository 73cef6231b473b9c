x=-1 a..b 1..2 0x1F 0xg 0x  3.14 1e10 1e+ 09 12abc end2 End
"a\"b" 'a\'b' --[[ long
comment ]] [[ long
string ]] -- line
