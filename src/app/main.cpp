#include <cstdio>

int main() {
    std::puts("bowhold");
    return 0;
}
