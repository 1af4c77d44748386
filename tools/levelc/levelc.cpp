// levelc: turns a readable level source from assets/levels into its exact level
// text at build time.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "levels/levelsource.h"

int main(int argc, char** argv) {
    if (argc != 4 || std::string(argv[2]) != "-o") {
        std::cerr << "usage: levelc SOURCE -o OUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "levelc: cannot read " << argv[1] << "\n";
        return 2;
    }
    std::ostringstream src;
    src << in.rdbuf();
    std::string text, why;
    if (!rw::compileLevelSource(src.str(), text, why)) {
        // "line N: ..." as FILE:N: ..., the form the build's output is jumped from.
        if (why.rfind("line ", 0) == 0) why.erase(0, 5);
        std::cerr << argv[1] << ":" << why << "\n";
        return 2;
    }
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "levelc: cannot write " << argv[3] << "\n";
        return 2;
    }
    return 0;
}
