// The executable's entry point: hands the command line to run_app().
#include "shell/startup.h"

int main(int argc, char** argv) { qt::shell::run_app(argc, argv); }
