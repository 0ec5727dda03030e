#include <cstdio>
int main() { std::puts("peakrider"); return 0; }
