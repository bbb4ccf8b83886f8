# Writes the terminal front end's manual page from its own --help and each command's --help,
# with the sections the page template adds.
# cmake -DPROGRAM=<program> -DTEMPLATE=<page.1.in> -DSHARED=<sections.roff> -DOUTPUT=<page.1>
#       -DVERSION=<version> -P HelpToManPage.cmake
# The page is in English whatever the builder's language is.
set(ENV{LANGUAGE} "")
set(ENV{LC_ALL} "C.UTF-8")

# roff: a backslash is written \e, and a line may not start with a dot or an apostrophe.
function(orvane_roff_text text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(orvane_help out)
  execute_process(COMMAND ${PROGRAM} ${ARGN} --help OUTPUT_VARIABLE help RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR help STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} ${ARGN} --help gave nothing to write a manual page from")
  endif()
  set(${out} "${help}" PARENT_SCOPE)
endfunction()

orvane_help(help)
# The commands: the lines under "Commands:" up to the next blank line.
string(REGEX MATCH "\nCommands:\n([^\n]+\n)+" listed "${help}")
string(REGEX MATCHALL "\n  [a-z-]+" names "${listed}")
if(names STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help lists no commands")
endif()
set(commands "")
foreach(name IN LISTS names)
  string(STRIP "${name}" name)
  orvane_help(command_help ${name})
  orvane_roff_text("${command_help}" command_help)
  string(APPEND commands ".SS ${name}\n.nf\n${command_help}.fi\n")
endforeach()
orvane_roff_text("${help}" HELP)
string(REGEX REPLACE "\n$" "" COMMANDS "${commands}")
file(READ ${SHARED} SHARED)
string(REGEX REPLACE "\n$" "" SHARED "${SHARED}")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
