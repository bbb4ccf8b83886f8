# Writes a manual page from a program's --help output.
# cmake -DPROGRAM=<program> -DOUTPUT=<page.1> -DVERSION=<version> -P HelpToManPage.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR help STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help gave nothing to write a manual page from")
endif()
get_filename_component(name ${PROGRAM} NAME_WE)
# roff: a backslash is written \e, and a line may not start with a dot or an apostrophe.
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
file(WRITE ${OUTPUT} ".TH ${name} 1 \"\" \"${name} ${VERSION}\" \"User Commands\"
.SH NAME
${name} \\- install firmware on a USB game-controller receiver from the terminal
.SH DESCRIPTION
.nf
${help}.fi
.SH FILES
.TP
.I $XDG_STATE_HOME/orvane\\-update/1.dat
The staging file of the drive-copy update, by default
.IR ~/.local/state/orvane\\-update/1.dat :
the drive's part of the chosen image is written there before it is copied onto the
device's drive, and stays there afterwards. It is never written beside the program.
.SH SEE ALSO
.BR orvane\\-update (1),
the same tool with a window.
")
