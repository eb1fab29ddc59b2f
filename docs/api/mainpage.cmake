# Writes the main page of the API reference: the README's "Using it from a
# host" section, up to the next section.
#   cmake -DREADME=README.md -DOUTPUT=mainpage.md -P mainpage.cmake
file(READ ${README} readme)
set(heading "\n## Using it from a host\n")
string(FIND "${readme}" "${heading}" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${README} has no section \"## Using it from a host\"")
endif()
string(LENGTH "${heading}" heading_length)
math(EXPR start "${start} + ${heading_length}")
string(SUBSTRING "${readme}" ${start} -1 section)
string(FIND "${section}" "\n## " end)
if(NOT end EQUAL -1)
  string(SUBSTRING "${section}" 0 ${end} section)
endif()
# Links to other sections of the README have no target in the reference:
# they become the linked words, with the README named as where to read on.
string(REGEX REPLACE "\\[([^]]*)\\]\\(#[^)]*\\)" "\\1 in the README"
  section "${section}")
file(WRITE ${OUTPUT} "# VeskLocalize {#mainpage}\n\n${section}\n")
