# The window tests that run against either backend: they drive frmmain through the toolkit
# and the input of input.h, which each backend's tests implement.
set(window_test_folder ${CMAKE_CURRENT_LIST_DIR})
set(window_shared_tests
    ${window_test_folder}/input.h
    ${window_test_folder}/windowfixture.h
    ${window_test_folder}/splitfixture.h
    ${window_test_folder}/startup_test.cpp
    ${window_test_folder}/modes_test.cpp
    ${window_test_folder}/creditline_test.cpp
    ${window_test_folder}/end_test.cpp
    ${window_test_folder}/dialogs_test.cpp
    ${window_test_folder}/splitcommand_test.cpp
    ${window_test_folder}/filecommands_test.cpp
    ${window_test_folder}/sourcechoice_test.cpp
    ${window_test_folder}/drops_test.cpp
    ${window_test_folder}/readablecolours_test.cpp)
