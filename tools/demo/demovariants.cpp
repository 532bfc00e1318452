// Writes the demo's user variant files into the folder given on the command
// line. Each file is 400 bytes: the five attributes the editor changes, as
// the low bytes of little-endian 32-bit fields at offsets 0, 4, 8, 12 and
// 24, and around them a made-up record (engine, armor by location, weapon
// slots, a name, a critical slot map, a checksum) that the editor leaves
// alone.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Builds each record of a fixed table in a zeroed 400-byte buffer and writes it out as one file.
// Every field goes to a fixed offset, and the areas follow one another without overlap: ten armor
// values from 28 end at 68, and 24 weapon slots of 8 bytes from 72 end at 264, where the name
// begins. The checksum covers the bytes before it, so it has to be stored last. Bytes that nothing
// sets stay zero.
constexpr std::size_t FileSize = 400;
constexpr std::size_t ArmorOffset = 28;
constexpr std::size_t WeaponCountOffset = 68;
constexpr std::size_t WeaponSlotsOffset = 72;
constexpr std::size_t WeaponSlots = 24;
constexpr std::size_t NameOffset = 264;
constexpr std::size_t NameLength = 32;
constexpr std::size_t CriticalsOffset = 296;
constexpr std::size_t ChecksumOffset = 396;

// One weapon fills an 8-byte slot in the file: id, location, then ammo, at offsets 0, 2 and 4 of
// the slot.
struct Weapon {
  uint16_t id, location;
  uint32_t ammo;
};

struct DemoVariant {
  const char* fileName;
  const char* name;
  uint32_t maxWeight, speed, jumpCapacity, heatSinks, headArmor;
  uint32_t armor[10];  // centre, left, right torso (front, rear), arms, legs
  std::vector<Weapon> weapons;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<DemoVariant>& DemoVariants() {
  static const std::vector<DemoVariant> variants = {
      {"TBR00.MEK", "TIMBER WOLF STRIKER", 75, 5, 0, 15, 9,
       {36, 10, 26, 8, 26, 8, 24, 24, 32, 32},
       {{3, 2, 0}, {3, 4, 0}, {11, 6, 0}, {11, 7, 0}, {21, 1, 24}, {21, 1, 24}}},
      {"MDG01.MEK", "MAD DOG LONG RANGE", 60, 6, 0, 12, 9,
       {28, 8, 20, 6, 20, 6, 18, 18, 26, 26},
       {{14, 2, 12}, {14, 4, 12}, {6, 6, 0}, {6, 7, 0}}},
      {"NVA02.MEK", "NOVA BRAWLER", 50, 5, 5, 16, 9,
       {24, 6, 18, 5, 18, 5, 16, 16, 22, 22},
       {{5, 6, 0}, {5, 6, 0}, {5, 6, 0}, {5, 7, 0}, {5, 7, 0}, {5, 7, 0}}},
      {"DRW00.MEK", "DIRE WOLF ASSAULT", 100, 3, 0, 20, 9,
       {47, 14, 32, 10, 32, 10, 34, 34, 41, 41},
       {{2, 6, 0}, {2, 7, 0}, {8, 2, 20}, {8, 4, 20}, {12, 1, 0}, {12, 1, 0}, {17, 3, 40}}},
      {"ZZZ00.MEK", "PROTOTYPE TEST BED", 45, 7, 0, 10, 9,
       {20, 6, 16, 4, 16, 4, 14, 14, 18, 18},
       {{4, 6, 0}, {9, 3, 30}}},
  };
  return variants;
}

// Stores the low 16 bits, low byte first, whatever the byte order of the host. The caller must
// leave room for two bytes at the offset.
void PutU16(std::vector<uint8_t>& bytes, std::size_t offset, uint32_t value) {
  bytes[offset] = static_cast<uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// The low half goes first, so 375 (0x177) is stored as the bytes 77 01 00 00.
void PutU32(std::vector<uint8_t>& bytes, std::size_t offset, uint32_t value) {
  PutU16(bytes, offset, value & 0xFFFF);
  PutU16(bytes, offset + 2, value >> 16);
}

// Slots per location taken by each weapon, in order; the rest stay empty.
void FillCriticalSlots(std::vector<uint8_t>& bytes, const DemoVariant& v) {
  // Counts the slots filled so far in each of 8 locations. With 12 bytes per location the map
  // takes 96 bytes, 296 to 391, and stays clear of the checksum.
  std::size_t used[8] = {};
  for (const Weapon& w : v.weapons) {
    const std::size_t location = w.location % 8;
    // A thirteenth weapon in one location would run into the next location's bytes, so it is
    // dropped. In TBR00.MEK the two weapons with id 21 at location 1 land at 308 and 309.
    if (used[location] < 12) {
      bytes[CriticalsOffset + 12 * location + used[location]] = static_cast<uint8_t>(w.id);
      ++used[location];
    }
  }
}

std::vector<uint8_t> BuildVariantBytes(const DemoVariant& v) {
  std::vector<uint8_t> bytes(FileSize, 0);
  PutU32(bytes, 0, v.maxWeight);
  PutU32(bytes, 4, v.speed);
  PutU32(bytes, 8, v.jumpCapacity);
  PutU32(bytes, 12, v.heatSinks);
  // For TBR00.MEK this is 75 * 5 = 375.
  PutU32(bytes, 16, v.maxWeight * v.speed);  // engine rating
  PutU32(bytes, 20, 1);                      // armor kind: standard
  PutU32(bytes, 24, v.headArmor);
  for (std::size_t i = 0; i < 10; ++i) PutU32(bytes, ArmorOffset + 4 * i, v.armor[i]);
  PutU32(bytes, WeaponCountOffset, static_cast<uint32_t>(v.weapons.size()));
  for (std::size_t i = 0; i < v.weapons.size() && i < WeaponSlots; ++i) {
    PutU16(bytes, WeaponSlotsOffset + 8 * i, v.weapons[i].id);
    PutU16(bytes, WeaponSlotsOffset + 8 * i + 2, v.weapons[i].location);
    PutU32(bytes, WeaponSlotsOffset + 8 * i + 4, v.weapons[i].ammo);
  }
  const std::string name(v.name);
  // Copying stops at 31 characters, so the last byte of the name field stays zero and ends the
  // string.
  for (std::size_t i = 0; i < name.size() && i < NameLength - 1; ++i) bytes[NameOffset + i] = name[i];
  FillCriticalSlots(bytes, v);
  // Adds up bytes 0 to 395 as unsigned values; at most 396 * 255 = 100980, so the sum cannot
  // overflow.
  uint32_t sum = 0;
  for (std::size_t i = 0; i < ChecksumOffset; ++i) sum += bytes[i];
  PutU32(bytes, ChecksumOffset, sum);
  return bytes;
}

bool WriteVariant(const std::filesystem::path& folder, const DemoVariant& v) {
  const std::vector<uint8_t> bytes = BuildVariantBytes(v);
  std::ofstream out(folder / v.fileName, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

// Returns 2 for wrong usage and 1 for a folder or file failure. The first file that fails ends the
// run, and files written before it remain.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: demovariants FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  // A folder that already exists is not an error here, so the tool can be run again on the same
  // one.
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "demovariants: cannot create %s: %s\n", folder.string().c_str(),
                 error.message().c_str());
    return 1;
  }
  for (const DemoVariant& v : DemoVariants()) {
    if (!WriteVariant(folder, v)) {
      std::fprintf(stderr, "demovariants: cannot write %s\n", (folder / v.fileName).string().c_str());
      return 1;
    }
  }
  return 0;
}
