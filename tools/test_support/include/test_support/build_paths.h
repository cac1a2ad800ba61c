#pragma once
// Folders and programs a test program reads, as its build gives them
// (quelmark_test_path in cmake/quelmark.cmake); every test source sees this
// header ahead of its first line. The values live in a small generated source
// of each test program rather than on its compile lines, so those lines are
// the same in every checkout and a compiler cache filled by one checkout
// serves another. A name the program's build does not give fails to link
// where it is used.

extern "C" {
extern const char quelmark_test_data[];       // the folder's tests/data
extern const char quelmark_resources[];       // the tree's resources/
extern const char quelmark_program_folder[];  // the build's program folder, bin/
extern const char quelmark_launcher[];        // the launcher library
extern const char setup_softlng[];            // the setup language files
extern const char installer_program[];
extern const char uninstall_program[];
extern const char pack_program[];
extern const char quelmark_controller_sim[];  // the simulated controller program
}

#define QUELMARK_TEST_DATA quelmark_test_data
#define QUELMARK_RESOURCES quelmark_resources
#define QUELMARK_PROGRAM_FOLDER quelmark_program_folder
#define QUELMARK_LAUNCHER quelmark_launcher
#define SETUP_SOFTLNG setup_softlng
#define INSTALLER_PROGRAM installer_program
#define UNINSTALL_PROGRAM uninstall_program
#define PACK_PROGRAM pack_program
#define QUELMARK_CONTROLLER_SIM quelmark_controller_sim
