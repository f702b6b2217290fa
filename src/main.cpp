/*
 * Process entry: program_entry runs through run_as_main_thread, whose result is the exit status.
 */
#include "common/fatal_error.hpp"
#include "lib.hpp"

int main() { return quillon::shell::run_as_main_thread(quillon::program_entry); }
