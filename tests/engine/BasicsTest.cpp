// Geometry helpers, the log, file lookup and the clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Geometry.h"
#include "engine/Log.h"
#include "support/TestSupport.h"

using namespace eng;

namespace {

// The points a and b lie on one line, c and d on the other, and both lines are treated as endless.
// No crossing yields the origin, so a caller cannot tell that from a real crossing at (0, 0).
TEST(Geometry, LineIntersection) {
    struct Case {
        Vec2 a, b, c, d, want;
    };
    // In the last row the directions are (1000, 1) and (1000, 1.0001). Their cross product is
    // about 0.1, but against lengths of about 1000 each that is a sine of about 1e-7, so the lines
    // count as parallel.
    const Case cases[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, {5, 5}},
        {{0, 0}, {1, 0}, {5, -3}, {5, 7}, {5, 0}},  // meets beyond both segments
        {{100, 50}, {200, 50}, {150, 0}, {150, 1}, {150, 50}},
        {{0, 0}, {10, 10}, {0, 1}, {10, 11}, {0, 0}},          // parallel: the origin
        {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {0, 0}},              // coincident: the origin
        {{3, 3}, {3, 3}, {0, 1}, {1, 0}, {0, 0}},              // a point is not a line
        {{0, 0}, {1000, 1}, {0, 1}, {1000, 2.0001f}, {0, 0}},  // parallel within rounding
    };
    for (const Case& c : cases) {
        const Vec2 p = lineIntersectPoint(c.a, c.b, c.c, c.d);
        EXPECT_NEAR(p.x, c.want.x, 1e-3);
        EXPECT_NEAR(p.y, c.want.y, 1e-3);
    }
}

TEST(Geometry, VectorsAnglesAndRects) {
    // A zero vector has no direction and is returned as it is, not divided by its length of 0.
    EXPECT_EQ(Vec2(0, 0).normalized(), Vec2(0, 0));
    const Vec2 n = Vec2(3, 4).normalized();
    EXPECT_NEAR(n.x, 0.6f, 1e-6);
    EXPECT_NEAR(n.y, 0.8f, 1e-6);
    EXPECT_NEAR(Vec2::angleBetween({1, 0}, {0, 5}), kPi / 2, 1e-6);
    EXPECT_NEAR(Vec2::angleBetween({1, 0}, {-1, 0}), kPi, 1e-6);
    // An arccosine of the dot product would fail here: the cosine of 1e-4 is about 1 - 5e-9, which
    // rounds to 1 in a float and gives angle 0.
    EXPECT_NEAR(Vec2::angleBetween({1, 0}, {1, 1e-4f}), 1e-4f, 1e-7) << "small angles stay accurate";
    // The directions are -90 and 45 degrees, 135 apart.
    EXPECT_NEAR(Vec2::angleBetween({0, -2}, {1, 1}), 3 * kPi / 4, 1e-6);
    EXPECT_EQ(Vec2::angleBetween({0, 0}, {1, 1}), 0.f);
    // Edges belong to the rectangle, so its far corner is inside and two rectangles sharing only a
    // corner intersect.
    EXPECT_TRUE(Rect(0, 0, 10, 10).containsPoint({10, 10}));
    EXPECT_TRUE(Rect(0, 0, 10, 10).intersectsRect(Rect(10, 10, 5, 5)));
    EXPECT_FALSE(Rect(0, 0, 10, 10).intersectsRect(Rect(10.1f, 0, 5, 5)));
}

TEST(Geometry, AffineComposesAndInverts) {
    Affine rot;  // 90 degrees clockwise
    rot.a = 0;
    rot.b = -1;
    rot.c = 1;
    rot.d = 0;
    Affine move;
    move.tx = 10;
    move.ty = 20;
    // The right-hand operand is applied first: (1, 0) turns into (0, -1), then moves to (10, 19).
    // The other order would give (20, -11).
    const Affine both = move * rot;  // rotate, then move
    const Vec2 p = both.apply({1, 0});
    EXPECT_NEAR(p.x, 10.f, 1e-6);
    EXPECT_NEAR(p.y, 19.f, 1e-6);
    const Vec2 back = both.inverted().apply(p);
    EXPECT_NEAR(back.x, 1.f, 1e-6);
    EXPECT_NEAR(back.y, 0.f, 1e-6);
    // With a at 0 the x axis collapses and the determinant is 0, so there is no inverse;
    // inverted() then sends the point to kFarAway.
    Affine flat;
    flat.a = 0;
    const Vec2 far = flat.inverted().apply({5, 5});
    EXPECT_EQ(far, Vec2(Affine::kFarAway, Affine::kFarAway));
}

TEST(Log, LinesGoToTheSinkAndTheFileAsTagColonMessage) {
    const std::string path = testing::TempDir() + "/core_log_test.txt";
    std::remove(path.c_str());
    {
        testing_support::LogCapture capture;
        setLogFile(path);
        logLine("net", "caught %d of %s", 3, "kind 5");
        ENG_LOG("%s", std::string(2000, 'x').c_str());  // longer than any fixed buffer
        setLogFile("");
        ASSERT_EQ(capture.lines().size(), 2u);
        EXPECT_EQ(capture.lines()[0], "net: caught 3 of kind 5");
        EXPECT_EQ(capture.lines()[1], "coralnest: " + std::string(2000, 'x'));
    }
    std::ifstream in(path);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(first, "net: caught 3 of kind 5");
    EXPECT_EQ(second.size(), std::string("coralnest: ").size() + 2000);
    std::remove(path.c_str());
}

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::path(testing::TempDir()) / "core_files_test";
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "a" / "sub");
        std::filesystem::create_directories(root / "b");
        // one.txt exists in both directories with different text, so the content read shows which
        // search path won.
        write(root / "a" / "one.txt", "from a");
        write(root / "b" / "one.txt", "from b");
        // The explicit length is needed because the data starts with a zero byte, where a plain C
        // string would end.
        write(root / "b" / "two.bin", std::string("\0\1\2", 3));
        write(root / "a" / "sub" / "deep.txt", "deep");
        write(root / "secret.txt", "outside");
        saved = FileUtils::instance().getSearchPaths();
    }
    void TearDown() override {
        FileUtils::instance().setSearchPaths(saved);
        std::filesystem::remove_all(root);
    }
    static void write(const std::filesystem::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

    std::filesystem::path root;
    std::vector<std::string> saved;
};

TEST_F(FilesTest, SearchPathsInOrderWithSafeNames) {
    FileUtils& f = FileUtils::instance();
    // Three entries become two: a missing trailing slash is added, and then the last one equals
    // the first and is dropped.
    f.setSearchPaths({(root / "a").string(), (root / "b").string() + "/", (root / "a").string() + "/"});
    EXPECT_EQ(f.getSearchPaths(), (std::vector<std::string>{(root / "a").string() + "/", (root / "b").string() + "/"}));
    EXPECT_EQ(f.getStringFromFile("one.txt"), "from a");
    EXPECT_EQ(f.getDataFromFile("two.bin"), (std::vector<uint8_t>{0, 1, 2}));
    EXPECT_EQ(f.getStringFromFile("sub/deep.txt"), "deep");
    EXPECT_TRUE(f.isFileExist("two.bin"));
    EXPECT_FALSE(f.isFileExist("missing.png"));
    EXPECT_FALSE(f.isFileExist("sub")) << "a directory is not a file";
    EXPECT_EQ(f.fullPathForFilename(""), "");
    EXPECT_TRUE(f.getDataFromFile("missing.png").empty());
    // ".." never walks out of a search path; it is only taken as given.
    EXPECT_EQ(f.fullPathForFilename("../secret.txt"), "");
    // An absolute path skips the search paths, so a file outside them can still be read.
    const std::string absolute = (root / "secret.txt").string();
    EXPECT_EQ(f.fullPathForFilename(absolute), absolute);
    EXPECT_EQ(f.getStringFromFile(absolute), "outside");
    f.addSearchPath((root / "b").string());
    EXPECT_EQ(f.getSearchPaths().size(), 2u) << "no duplicates";
}

TEST(Files, DirectoryOf) {
    EXPECT_EQ(FileUtils::directoryOf("a/b/c.png"), "a/b/");
    EXPECT_EQ(FileUtils::directoryOf("/x.plist"), "/");
    EXPECT_EQ(FileUtils::directoryOf("c.png"), "");
    EXPECT_EQ(FileUtils::directoryOf(""), "");
}

TEST(Clock, PinnedValuesWinAndPinnedTimeFixesTheDate) {
    Clock& c = Clock::instance();
    // Clock is shared, so a pin left by another test is dropped first.
    c.unpin();
    const std::time_t before = std::time(nullptr);
    const std::time_t now = c.nowSeconds();
    // The clock's reading is bracketed by two system readings, which holds even when the second
    // changes in between.
    EXPECT_GE(now, before);
    EXPECT_LE(now, std::time(nullptr));
    std::tm local{};
    localtime_r(&now, &local);
    const CalendarDate today = c.today();
    EXPECT_EQ(today.year, local.tm_year + 1900);

    c.pinTime(86400 * 365);  // some day in 1971, whatever the zone
    EXPECT_EQ(c.nowSeconds(), 86400 * 365);
    EXPECT_EQ(c.today().year, 1971);
    // The time is still pinned here, and the pinned date wins over the date that time would give.
    c.pinDate(CalendarDate{29, 2, 2028});
    EXPECT_EQ(c.today().day, 29);
    EXPECT_EQ(c.today().month, 2);
    EXPECT_EQ(c.today().year, 2028);
    c.unpin();
    EXPECT_EQ(c.today().year, local.tm_year + 1900);
}

class TestApp : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// Construction registers the object and destruction clears it, hence the inner scope; no other
// Application may be alive when this test starts.
TEST(Application, RegistersTheOneInstance) {
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        TestApp app;
        EXPECT_EQ(Application::getInstance(), &app);
        const ContextAttributes attrs = app.initGLContextAttrs();
        EXPECT_EQ(attrs.stencil, 8);
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
}

}  // namespace
