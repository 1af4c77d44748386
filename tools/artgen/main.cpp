// artgen: draws the game's bitmaps and writes them as 8-bit BMP files.
//   artgen OUTDIR [NAME...]        all bitmaps, or only the named ones
//   artgen --preview OUTDIR DIR    composes screens from the written bitmaps, for looking at
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "art.h"
#include "preview.h"

using namespace artgen;

namespace {

const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";

Fonts systemFonts() {
    std::string d = kFontDir;
    return {d + "DejaVuSerif-Bold.ttf", d + "DejaVuSerif.ttf", d + "DejaVuSans.ttf",
            d + "DejaVuSans-Bold.ttf"};
}

bool save(const std::string& dir, const std::string& name, const Indexed& img) {
    std::string path = dir + "/" + name + ".bmp";
    if (!writeFile(path, encodeBmp(img, true))) {
        std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s: %dx%d, %zu colours\n", path.c_str(), img.w, img.h, img.palette.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--preview") == 0)
        return writePreviews(argv[2], argv[3], systemFonts()) ? 0 : 1;
    if (argc < 2) {
        std::fprintf(stderr, "usage: artgen OUTDIR [NAME...] | artgen --preview OUTDIR DIR\n");
        return 2;
    }
    const std::string out = argv[1];
    std::set<std::string> only(argv + 2, argv + argc);
    const Fonts fonts = systemFonts();
    auto want = [&](const char* n) { return only.empty() || only.count(n); };
    bool ok = true;

    // Sprites and tiles have few colours and large keyed areas; the screens are
    // pictures and are dithered to hide the steps of their 256 colours.
    Image tiles = makeTiles();
    if (want("TILES")) ok &= save(out, "TILES", quantize(tiles));
    Image good = makePersons(false), evil = makePersons(true);
    if (want("GOOD")) ok &= save(out, "GOOD", quantize(good));
    if (want("EVIL")) ok &= save(out, "EVIL", quantize(evil));
    if (want("FIRE")) ok &= save(out, "FIRE", quantize(makeFire()));
    if (want("FONT")) ok &= save(out, "FONT", quantize(makeFont(fonts)));
    if (want("FONTSMALL")) ok &= save(out, "FONTSMALL", quantize(makeSmallFont(fonts)));
    QuantizeOptions picture;
    picture.dither = true;
    if (want("START"))
        ok &= save(out, "START", quantize(makeStart(fonts, tiles, good, evil), picture));
    if (want("INFO1")) ok &= save(out, "INFO1", quantize(makeInfo(fonts, 1), picture));
    if (want("INFO2")) ok &= save(out, "INFO2", quantize(makeInfo(fonts, 2), picture));
    if (want("HIGH")) ok &= save(out, "HIGH", quantize(makeHigh(fonts), picture));
    return ok ? 0 : 1;
}
