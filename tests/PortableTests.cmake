# The unit tests that need neither a pseudo-terminal nor a POSIX file system:
# the Linux test programs and the Windows build's (tests/windows) both take
# them from here, so that a case added to one of these files runs on both.
set(tests_dir ${CMAKE_CURRENT_LIST_DIR})

set(quorvel_portable_device_tests
  ${tests_dir}/device/FastReplyTest.cpp
  ${tests_dir}/device/HandshakeTest.cpp
  ${tests_dir}/device/LogTest.cpp
  ${tests_dir}/device/MaskingTest.cpp
  ${tests_dir}/device/PortOpsTest.cpp
  ${tests_dir}/device/TransactionTest.cpp
  ${tests_dir}/device/UnplugTest.cpp
)
set(quorvel_portable_settings_tests
  ${tests_dir}/settings/CodePageTest.cpp
  ${tests_dir}/settings/IniFileTest.cpp
)
set(quorvel_portable_params_tests
  ${tests_dir}/params/CollectCmdTextTest.cpp
  ${tests_dir}/params/ParamCodesTest.cpp
  ${tests_dir}/params/ParamDiffTest.cpp
  ${tests_dir}/params/ReplyFieldsTest.cpp
)
set(quorvel_portable_params_device_tests
  ${tests_dir}/params/BlockText.cpp
  ${tests_dir}/params/DtuRig.cpp
  ${tests_dir}/params/ReadParamsTest.cpp
)
# JsonReader.cpp, which they read the output with, is the CLI fixture's.
set(quorvel_portable_cli_json_tests
  ${tests_dir}/cli/JsonReaderTest.cpp
  ${tests_dir}/cli/ParamsJsonTest.cpp
  ${tests_dir}/../cli/ParamsJson.cpp
)
