// teklind: the volume of flow that passed each site between two date/times,
// from a file of flow-rate samples. All input comes from the console and the
// files the user names there.
#include "driver/teklind.h"

int main(int argc, char** argv) { return teklind::program_main(argc, argv); }
