/*
 * Loads a language base file into a header and a sequence tree. Load reads the whole file at once,
 * checks its size against the header and record sizes, and decodes each record into a level, a
 * character and a count. It feeds each record to the tree builder and refuses a file where a
 * character repeats among siblings. The builder's tree is then summarised to the header's depth.
 * The object's tree, header and name change only after every check has passed.
 */
#include "model/KXBase.h"

#include "model/BinaryFile.h"

#include <bit>
#include <bitset>
#include <cstring>
#include <filesystem>
#include <vector>

// Record counts are copied straight from the file bytes into a native int32, so the byte order
// must match the file's.
static_assert(std::endian::native == std::endian::little,
              "base files are little-endian; add a byte swap for this platform");

std::string TShortText::Get() const
{
    // Bytes[0] holds the length, so at most 255 bytes follow it.
    return std::string(reinterpret_cast<const char*>(Bytes + 1), Bytes[0]);
}

void TShortText::Set(const std::string& text)
{
    // Bytes past the text are zeroed as well.
    std::memset(Bytes, 0, sizeof Bytes);
    // A 300-byte text, for instance, is stored as its first 255 bytes.
    const std::size_t n = text.size() < 255 ? text.size() : 255;
    Bytes[0] = static_cast<std::uint8_t>(n);
    std::memcpy(Bytes + 1, text.data(), n);
}

TKXBaseParameters::TKXBaseParameters() : Alphabet(0), Depth(4)
{
    LanguageName.Set("English");
    for (TShortText& t : ReservedTexts)
        t.Set("");
    std::memset(Padding, 0, sizeof Padding);
    ReservedText.Set("");
}

TKXBase::TKXBase() = default;

TKXBase::~TKXBase() = default;

// Returns false, so that a caller can write return Fail(...).
bool TKXBase::Fail(const std::string& path, const std::string& problem)
{
    LastError = "Language base " + path + ": " + problem;
    return false;
}

namespace {
// For example, 0x41 gives "0x41 'A'", and a control byte such as 0x0A gives only "0x0A".
std::string CharName(std::uint8_t ch)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string name = "0x";
    name += digits[ch >> 4];
    name += digits[ch & 15];
    if (ch >= 0x20 && ch < 0x7F)
        name += std::string(" '") + static_cast<char>(ch) + "'";
    return name;
}
} // namespace

bool TKXBase::Load(const std::string& path)
{
    TBinaryFile file;
    if (!file.Open(path, TBinaryFile::Binary | TBinaryFile::ReadOnly)) {
        LastError = file.ErrorText + " (" + path + ")";
        return false;
    }

    // One buffered pass: the whole file is read at once.
    const long long size = file.Size();
    // A negative size gives an empty buffer; got then stays 0 and fails the comparison below.
    std::vector<std::uint8_t> data(static_cast<std::size_t>(size > 0 ? size : 0));
    long long got = 0;
    if (!data.empty() && !file.Read(data.data(), size, &got)) {
        LastError = file.ErrorText + " (" + path + ")";
        return false;
    }
    file.Close();
    if (got != size)
        return Fail(path, "the file could not be read to its end");

    if (OnProgress)
        OnProgress(0);

    if (data.size() < BaseFormat::HeaderSize)
        return Fail(path, "the file is " + std::to_string(data.size()) +
                              " bytes long, shorter than the header of " +
                              std::to_string(BaseFormat::HeaderSize) + " bytes");
    // Everything after the header must be made up of whole records.
    const std::size_t recordBytes = data.size() - BaseFormat::HeaderSize;
    if (recordBytes % BaseFormat::RecordSize != 0)
        return Fail(path, "the last record is cut short (" +
                              std::to_string(recordBytes % BaseFormat::RecordSize) + " of " +
                              std::to_string(BaseFormat::RecordSize) + " bytes)");

    TKXBaseParameters header;
    std::memcpy(&header, data.data(), BaseFormat::HeaderSize);
    if (header.Depth < 1)
        return Fail(path, "the depth " + std::to_string(header.Depth) + " is below 1");

    // A header with no records after it is refused here.
    if (data.size() == BaseFormat::HeaderSize)
        return Fail(path, "the base holds no sequences");

    if (recordBytes / BaseFormat::RecordSize >= TBaseTree::MaxElements)
        return Fail(path, "the base holds more than " + std::to_string(TBaseTree::MaxElements - 1) +
                              " records");
    TBaseTree::TBuilder builder;
    builder.Reserve(recordBytes / BaseFormat::RecordSize);
    // The characters of the sibling group open on each level: no builder
    // writes a character twice among siblings, and the generator's lookups
    // rely on short sibling lists.
    std::vector<std::bitset<256>> siblings(1);
    const std::uint8_t* p = data.data() + BaseFormat::HeaderSize;
    const std::uint8_t* end = data.data() + data.size();
    std::size_t position = BaseFormat::HeaderSize;
    while (p < end) {
        // The level and the character are stored XOR-ed with format masks; the count is the four
        // bytes that follow them.
        const int level = static_cast<std::uint8_t>(p[0] ^ BaseFormat::LevelMask);
        const std::uint8_t ch = p[1] ^ BaseFormat::CharMask;
        std::int32_t count;
        std::memcpy(&count, p + 2, 4);
        p += BaseFormat::RecordSize;
        position += BaseFormat::RecordSize;

        builder.Add(level, ch, count);

        const auto depthIndex = static_cast<std::size_t>(builder.LastLevel());
        if (siblings.size() <= depthIndex)
            siblings.resize(depthIndex + 1);
        // A first child opens a new sibling group on its level, so that level's set is cleared.
        // Sets for deeper levels stay as they were until their own first child arrives.
        if (builder.LastIsFirstChild())
            siblings[depthIndex].reset();
        if (siblings[depthIndex].test(ch))
            return Fail(path, "the character " + CharName(ch) +
                                  " comes twice among siblings on level " +
                                  std::to_string(depthIndex) + " (record at byte " +
                                  std::to_string(position - BaseFormat::RecordSize) + ")");
        siblings[depthIndex].set(ch);

        // This fires only when a record ends exactly on a multiple of 1024 bytes.
        if (OnProgress && position % 1024 == 0)
            OnProgress(static_cast<int>(position * 100 / data.size()));
    }

    if (builder.Level0())
        return Fail(path, "a record has the level 0");
    // The file's bytes go before the tree is laid out.
    std::vector<std::uint8_t>().swap(data);
    TBaseTree tree = builder.Finish();
    std::string problem;
    if (!tree.Summarise(header.Depth, problem))
        return Fail(path, problem);

    if (OnProgress)
        OnProgress(100);

    // Until this point, nothing in the object has changed, so a failed load leaves the old base in
    // place.
    BaseTree = std::move(tree);
    Header = header;
    BaseName = std::filesystem::path(path).stem().string();
    LastError.clear();
    return true;
}
