#pragma once

#include <array>
#include <cstddef>

// The program's icon at 16, 22, 24 and 32 pixels (PNG), drawn at build time by
// resources/lookup/make_program_icon.py and linked in.
extern const unsigned char kProgramIcon16[];
extern const std::size_t kProgramIcon16Size;
extern const unsigned char kProgramIcon22[];
extern const std::size_t kProgramIcon22Size;
extern const unsigned char kProgramIcon24[];
extern const std::size_t kProgramIcon24Size;
extern const unsigned char kProgramIcon32[];
extern const std::size_t kProgramIcon32Size;

struct ProgramIconImage {
    const unsigned char* data;
    std::size_t size;
};

inline std::array<ProgramIconImage, 4> ProgramIconImages() {
    return {{{kProgramIcon16, kProgramIcon16Size},
             {kProgramIcon22, kProgramIcon22Size},
             {kProgramIcon24, kProgramIcon24Size},
             {kProgramIcon32, kProgramIcon32Size}}};
}
