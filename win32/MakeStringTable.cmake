# Writes the resource script's string table from the tool's one table of texts,
# common/StringTable.cpp, so that the two cannot drift apart.
#   cmake -DSOURCE=common/StringTable.cpp -DOUTPUT=strings.rc -P MakeStringTable.cmake
# Each entry of the table is one line of the form  {id, L"text"},  with C escapes; the
# resource compiler reads the same escapes, except that a quotation mark is doubled.
file(STRINGS "${SOURCE}" lines ENCODING UTF-8)
set(entries "")
set(count 0)
set(starts 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^[ \t]*\\{[0-9]+,")
    math(EXPR starts "${starts} + 1")
  endif()
  if(line MATCHES "^[ \t]*\\{([0-9]+), L\"(.*)\"\\},[ \t]*$")
    set(id "${CMAKE_MATCH_1}")
    set(text "${CMAKE_MATCH_2}")
    string(REPLACE "\\\"" "\"\"" text "${text}")
    string(APPEND entries "    ${id}, \"${text}\"\n")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "No text entries found in ${SOURCE}")
endif()
# An entry laid out over several lines would be left out of the program's texts.
if(NOT count EQUAL starts)
  message(FATAL_ERROR "${SOURCE}: ${starts} entries, but only ${count} on one line each as {id, L\"text\"},")
endif()
file(WRITE "${OUTPUT}.tmp"
"// Generated from common/StringTable.cpp by win32/MakeStringTable.cmake; do not edit.
// Every text under the one resource language 2052; the id range gives the text's language.
LANGUAGE LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED
STRINGTABLE
BEGIN
${entries}END
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
