/*
 * Hands the command line to RunClient and returns its status.
 */
#include "shell/startup.h"

int main(int argc, char** argv) { return vellumite::RunClient(argc, argv); }
