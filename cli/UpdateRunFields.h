#pragma once
// The fields of the update run's JSON lines (update --json, --log), documented in --help. Their
// names are part of the interface: they stay. Made by cli/DeviceLine.cpp.
constexpr const char* UpdateRunJsonFields =
    "JSON Lines of update (--json on standard output, --log FILE appended), one object a line:\n"
    "  device  {\"format\": 1, \"type\": \"device\", \"time\" (local, \"2025-03-01T10:15:02+01:00\"),\n"
    "           \"kind\": \"receiver\"|\"drive-copy\", \"path\" (interface or drive), \"file\", \"sha256\",\n"
    "           \"imageVersion\" (\"V2.05\"), \"imageVersionWord\", \"outcome\": "
    "\"succeeded\"|\"failed\"|\"stopped\",\n"
    "           \"ending\" (\"succeeded\", \"receiver-failed\", \"receiver-aborted\", \"receiver-silent\",\n"
    "           \"receiver-unplugged\", \"request-not-written\", \"report-not-written\", \"channel-not-opened\", "
    "\"file-refused\",\n"
    "           \"not-confirmed\", \"already-running\", \"no-device-drive\", \"staging-failed\", \"copy-failed\",\n"
    "           \"stopped\"), \"message\" (the words the window shows), \"reason\" (text or null), \"seconds\",\n"
    "           \"verification\" (null without --verify or after a failure, else {\"result\": \"verified\"|\n"
    "           \"different\"|\"no-answer\"|\"not-back\"|\"stopped\"|\"read-back\", \"version\" (\"V2.05\" or null),\n"
    "           \"versionWord\" (or null), \"versionsSeen\" [every version word reported]})}\n"
    "  tally   {\"format\": 1, \"type\": \"tally\", \"time\", \"updated\", \"verified\", \"notVerified\" (both null\n"
    "           without --verify), \"failed\", \"interrupted\", \"exitCode\"}  (the last line of update --each)";
