# The README's parts for users of an installed program (the package's documentation): its
# opening paragraphs and the sections named below, with the programs named as installed.
# cmake -DIN=README.md -DOUT=README.md -P user_readme.cmake
cmake_policy(VERSION 3.25)
set(_user_sections
    "Install" "The command-line tool" "Languages and reports" "Settings"
    "Using a real transmitter on Linux")
file(READ ${IN} _rest)
# Cut at each "\n## " with string(FIND): the text holds ";" and "[" that a CMake list would
# take apart.
string(FIND "${_rest}" "\n## " _at)
if(_at EQUAL -1)
  message(FATAL_ERROR "${IN} has no sections")
endif()
math(EXPR _at "${_at} + 1")
string(SUBSTRING "${_rest}" 0 ${_at} _out)
string(SUBSTRING "${_rest}" ${_at} -1 _rest)
while(NOT _rest STREQUAL "")
  string(FIND "${_rest}" "\n## " _next)
  if(_next EQUAL -1)
    set(_part "${_rest}")
    set(_rest "")
  else()
    math(EXPR _next "${_next} + 1")
    string(SUBSTRING "${_rest}" 0 ${_next} _part)
    string(SUBSTRING "${_rest}" ${_next} -1 _rest)
  endif()
  string(REGEX MATCH "^## ([^\n]*)" _heading "${_part}")
  if(CMAKE_MATCH_1 IN_LIST _user_sections)
    string(APPEND _out "${_part}")
  endif()
endwhile()
string(REPLACE "build/konfig-cli" "konfig-cli" _out "${_out}")
string(REPLACE "build/konfigsoftware" "konfigsoftware" _out "${_out}")
file(WRITE ${OUT} "${_out}")
