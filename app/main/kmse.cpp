/*
 * Entry point: the command line goes to RunKmse, whose result becomes the exit status.
 */
#include "app/UStartup.h"

int main(int argc, char** argv)
{
  return RunKmse(argc, argv);
}
