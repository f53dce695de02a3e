// Test helper: writes each of its arguments after the first, one per line, to
// the file named by the first, so a test can see what a started program got.
#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        return 2;
    }
    std::ofstream out(argv[1] + std::string(".part"));
    for (int i = 2; i < argc; ++i) {
        out << argv[i] << '\n';
    }
    out.close();
    // Rename so the reader never sees a half-written file.
    return std::rename((argv[1] + std::string(".part")).c_str(), argv[1]) == 0 ? 0 : 1;
}
