// The executable's entry point: hands the command line to run().
#include "app/run.h"

int main(int argc, char** argv) { qt::run(argc, argv); }
