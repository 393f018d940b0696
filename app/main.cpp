/*
 * Hands the command line unchanged to launch, whose result becomes the exit code.
 */
#include "app/launch.h"

int main(int argc, char** argv) { return lr::app::launch(argc, argv); }
