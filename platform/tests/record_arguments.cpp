// Test helper: writes its arguments, one per line, to a file, so a test can see
// what a started program got. The file is $RECORD_ARGUMENTS_TO when that is set
// (then every argument is recorded), else the first argument.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    const char* to = std::getenv("RECORD_ARGUMENTS_TO");
    int first = 1;
    std::string path;
    if (to && *to) {
        path = to;
    } else if (argc >= 2) {
        path = argv[1];
        first = 2;
    } else {
        return 2;
    }
    {
        std::ofstream out(path + ".part");
        for (int i = first; i < argc; ++i) {
            out << argv[i] << '\n';
        }
    }
    // Rename so the reader never sees a half-written file.
    return std::rename((path + ".part").c_str(), path.c_str()) == 0 ? 0 : 1;
}
