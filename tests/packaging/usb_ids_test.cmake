# The USB id settings in udev's form, and the values the configuration refuses.
# Run: cmake -DMODULE=<cmake/OrvaneUsbIds.cmake> -P usb_ids_test.cmake
include(${MODULE})

set(failures 0)
# value, expected udev form ("" when refused)
set(cases
  "0xABC|0abc"   "0xFFF0|fff0"  "0x0001|0001"  "0X00ff|00ff"  "0x00000012|0012"
  "4660|1234"    "65535|ffff"   "0|0000"       "0x0|0000"
  "0x10000|"     "65536|"       "0x123456789ABCDEF01|" "99999999999999999999|"
  "ABC|"         "0x|"          "|"            "0xGG|"        "-1|"   "12ab|"  "0x12 34|")
foreach(entry IN LISTS cases)
  string(FIND "${entry}" "|" bar)
  string(SUBSTRING "${entry}" 0 ${bar} value)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${entry}" ${after} -1 expected)
  orvane_parse_usb_id("${value}" udev error)
  if(NOT udev STREQUAL expected)
    message(SEND_ERROR "\"${value}\": got \"${udev}\", expected \"${expected}\"")
    math(EXPR failures "${failures} + 1")
  elseif(expected STREQUAL "" AND error STREQUAL "")
    message(SEND_ERROR "\"${value}\" refused without a reason")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} USB id case(s) failed")
endif()
message(STATUS "all USB id cases passed")
