#pragma once
// While it lives, a settings folder cannot be written: a plain file stands where the folder was (a
// user with every permission, root included, cannot write into that either). The folder comes
// back as it was when it goes.

#include <filesystem>
#include <fstream>

namespace velmora::test {

class UnwritableFolder {
public:
    explicit UnwritableFolder(const std::filesystem::path& folder) : m_folder(folder), m_away(folder.string() + ".away")
    {
        std::filesystem::create_directories(m_folder);
        std::filesystem::rename(m_folder, m_away);
        std::ofstream(m_folder) << "not a folder\n";
    }
    ~UnwritableFolder()
    {
        std::error_code ignored;
        std::filesystem::remove(m_folder, ignored);
        std::filesystem::rename(m_away, m_folder, ignored);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_away;
};

} // namespace velmora::test
