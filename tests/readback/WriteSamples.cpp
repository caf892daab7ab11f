// Writes the sample files into a folder for an outside reader: NAME, and for each of its images
// NAME.WIDTHxHEIGHT.rgba with the expected pixels (R, G, B, A bytes, rows from the top). The
// manifest.txt lists each image as "NAME WIDTH HEIGHT", in the file's order.
#include "Samples.h"

#include <fstream>
#include <iostream>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    std::ofstream manifest(folder + "/manifest.txt");
    for (const auto &sample : readback::MakeSamples()) {
        std::ofstream file(folder + "/" + sample.name, std::ios::binary);
        file.write(reinterpret_cast<const char *>(sample.file.data()),
            static_cast<std::streamsize>(sample.file.size()));
        for (const auto &image : sample.images) {
            const auto size = std::to_string(image.width) + "x" + std::to_string(image.height);
            std::ofstream expected(
                folder + "/" + sample.name + "." + size + ".rgba", std::ios::binary);
            for (const auto argb : image.expected) {
                const char rgba[4] = { static_cast<char>(argb >> 16), static_cast<char>(argb >> 8),
                    static_cast<char>(argb), static_cast<char>(argb >> 24) };
                expected.write(rgba, 4);
            }
            if (!expected) {
                std::cerr << "cannot write the pixels of " << sample.name << '\n';
                return 1;
            }
            manifest << sample.name << ' ' << image.width << ' ' << image.height << '\n';
        }
        if (!file) {
            std::cerr << "cannot write " << sample.name << '\n';
            return 1;
        }
    }
    return manifest ? 0 : 1;
}
