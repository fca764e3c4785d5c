// The program of an engine library's link check (see CMakeLists.txt): it
// calls nothing, so only the library's own references need resolving.
int main() { return 0; }
