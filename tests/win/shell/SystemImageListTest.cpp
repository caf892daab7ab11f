// The shell's own two lists: what holds whatever pictures they hold (sizes from the system's
// metrics, some pictures, a type name for an index), and that neither the image list object nor
// a list view that shares a list destroys it.
#include "KnownImageList.h"
#include "LeakGuard.h"

#include "raster/Bitmap.h"
#include "raster/Gdi.h"
#include "winshell/ImageList.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct SystemCase
{
    std::string name;
    bool small;
    int widthMetric, heightMetric;
};
void PrintTo(const SystemCase &c, std::ostream *out)
{
    *out << c.name;
}

class SystemList : public testsupport::LeakCheckedParamTest<SystemCase>
{
};

TEST_P(SystemList, HasTheSystemsIconSizeAndPictures)
{
    const auto &c = GetParam();
    // `small` picks which of the shell's two lists is fetched. The metrics in the same case give
    // its expected size.
    const auto handle = winshell::SystemImageList(c.small);
    ASSERT_NE(handle, nullptr);
    winshell::ImageList images;
    images.AttachShared(handle);
    // The expected size comes from the system's icon metrics, so the test holds at any display
    // scaling.
    const int width = ::GetSystemMetrics(c.widthMetric);
    const int height = ::GetSystemMetrics(c.heightMetric);
    EXPECT_EQ(images.Width(), width);
    EXPECT_EQ(images.Height(), height);
    ASSERT_GT(images.Count(), 0);

    raster::Bitmap bitmap;
    bitmap.SetPixelFormat(raster::PixelFormat::Bits8);
    // The last index, drawn into an 8-bit bitmap. The bitmap takes the list's size whatever format
    // it has.
    images.Draw(images.Count() - 1, bitmap);
    EXPECT_EQ(bitmap.Width(), width);
    EXPECT_EQ(bitmap.Height(), height);

    raster::Icon icon;
    images.GetIcon(0, icon);
    ASSERT_FALSE(icon.Empty());
    raster::IconInfo info;
    ASSERT_TRUE(raster::GetIconInfo(icon.Handle(), &info));
    const raster::UniqueBitmap colour(info.hbmColor);
    const raster::UniqueBitmap mask(info.hbmMask);
    raster::DibSection described;
    // The icon's size is read from the mask bitmap that the icon info hands back.
    ASSERT_NE(raster::GetObject(mask.get(), raster::kDibSectionSize, &described), 0);
    EXPECT_EQ(described.dsBm.bmWidth, width);
    EXPECT_EQ(described.dsBm.bmHeight, height);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SystemList,
    ::testing::Values(SystemCase { "Large", false, SM_CXICON, SM_CYICON },
        SystemCase { "Small", true, SM_CXSMICON, SM_CYSMICON }),
    [](const auto &test) { return test.param.name; });

TEST(TypeNames, FitTheRecordsField)
{
    // Every index of the large list must have a name that is not empty, fits the 80-character
    // field, and has no zero inside it.
    const int count = ::ImageList_GetImageCount(winshell::SystemImageList(false));
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
        const auto name = winshell::TypeName(i);
        EXPECT_FALSE(name.empty()) << "index " << i;
        EXPECT_LE(name.size(), 80u) << "index " << i;
        EXPECT_EQ(name.find('\0'), std::string::npos) << "index " << i;
    }
}

// A list view that shares its image lists, as the main window's does, destroyed with them
// attached.
class SharingListView
{
public:
    SharingListView()
    {
        // The list view classes are registered before CreateWindowExW, so WC_LISTVIEWW exists.
        // LVS_SHAREIMAGELISTS tells the view not to destroy its image lists when it goes.
        const INITCOMMONCONTROLSEX classes { sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES };
        ::InitCommonControlsEx(&classes);
        m_window = ::CreateWindowExW(0, WC_LISTVIEWW, L"",
            WS_POPUP | LVS_ICON | LVS_SINGLESEL | LVS_SHAREIMAGELISTS, 0, 0, 200, 200, nullptr,
            nullptr, ::GetModuleHandleW(nullptr), nullptr);
    }
    ~SharingListView() { Destroy(); }
    SharingListView(const SharingListView &) = delete;
    SharingListView &operator=(const SharingListView &) = delete;

    HWND Get() const { return m_window; }
    // The handle is cleared so the destructor does not destroy the window a second time.
    void Destroy()
    {
        if (m_window)
            ::DestroyWindow(m_window);
        m_window = nullptr;
    }

private:
    HWND m_window = nullptr;
};

void ShowAndDestroy(HIMAGELIST large, HIMAGELIST small)
{
    SharingListView view;
    ASSERT_NE(view.Get(), nullptr);
    winshell::ImageList largeImages;
    winshell::ImageList smallImages;
    largeImages.AttachShared(large);
    smallImages.AttachShared(small);
    ::SendMessageW(
        view.Get(), LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(largeImages.Handle()));
    ::SendMessageW(
        view.Get(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(smallImages.Handle()));
    // An ASSERT here leaves only this helper. The caller's count checks still run.
    ASSERT_EQ(
        reinterpret_cast<HIMAGELIST>(::SendMessageW(view.Get(), LVM_GETIMAGELIST, LVSIL_NORMAL, 0)),
        large);
    // The window is destroyed while both lists are set in it and both image list objects are still
    // attached. The objects go at return.
    view.Destroy();
}

TEST(FreeingTheWindow, DestroysNoSystemList)
{
    const auto large = winshell::SystemImageList(false);
    const auto small = winshell::SystemImageList(true);
    const int largeCount = ::ImageList_GetImageCount(large);
    const int smallCount = ::ImageList_GetImageCount(small);
    ASSERT_GT(largeCount, 0);
    ShowAndDestroy(large, small);
    // An unchanged count shows each list outlived the window and the objects.
    EXPECT_EQ(::ImageList_GetImageCount(large), largeCount);
    EXPECT_EQ(::ImageList_GetImageCount(small), smallCount);
}

TEST(FreeingTheWindow, DestroysNoSharedListOfKnownPictures)
{
    // Lists owned by the test, destroyed only when the test ends. Their counts of 3 show nothing
    // freed them earlier.
    const testsupport::KnownImageList large(32, 32, 3);
    const testsupport::KnownImageList small(16, 16, 3);
    ShowAndDestroy(large.Get(), small.Get());
    EXPECT_EQ(::ImageList_GetImageCount(large.Get()), 3);
    EXPECT_EQ(::ImageList_GetImageCount(small.Get()), 3);
}

} // namespace
