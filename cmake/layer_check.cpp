// A program of nothing, linked with every object of one folder of the core and the
// folders below it: it links only while no file of the folder uses one above it.
int main() { return 0; }
