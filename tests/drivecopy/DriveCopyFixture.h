#pragma once
// What every drive-copy run in the tests needs: a scripted user, a program folder and an
// image file in a temporary folder, and the bytes of the image that was chosen.
#include "tests/drivecopy/TestFiles.h"
#include "tests/support/ImageBuilder.h"
#include "tests/support/ScriptedUser.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

class DriveCopyFixture : public testing::Test {
protected:
    DriveCopyFixture() { std::filesystem::create_directories(m_StagingFolder); }

    // Writes an image file of totalLength bytes stating bodyLength, which the user then picks.
    void ChooseImage(std::uint16_t bodyLength, std::size_t totalLength, ScriptedUser& user)
    {
        m_Image = ImageFileBytes(bodyLength, totalLength);
        WriteFileBytes(m_ImageFile, m_Image);
        user.QueueChosenFile(Wide(m_ImageFile));
    }
    void ChooseImage(std::uint16_t bodyLength, std::size_t totalLength)
    {
        ChooseImage(bodyLength, totalLength, m_User);
    }

    // The first n bytes of the chosen image file.
    std::vector<std::uint8_t> ImageStart(std::size_t n) const
    {
        return {m_Image.begin(), m_Image.begin() + static_cast<std::ptrdiff_t>(n)};
    }

    std::filesystem::path StagingFile() const { return m_StagingFolder / "1.dat"; }

    ScriptedUser m_User;
    TempFolder m_Root;
    // Where the runs stage "1.dat".
    std::filesystem::path m_StagingFolder = m_Root.Path() / "staging";
    std::filesystem::path m_ImageFile = m_Root.Path() / "firmware.dat";
    std::vector<std::uint8_t> m_Image;
};
