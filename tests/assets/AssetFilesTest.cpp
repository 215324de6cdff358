// Checks the generated asset tree: every name the game loads is listed in the manifest, every
// listed file exists and decodes the way the game will load it, and the art fits the numbers
// the game uses it by (tool tips at the probe offsets, sizes, moving frame animations).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace {

// Neither macro is defined here: the build has to pass both as string literals, or this will not
// compile.
const std::string kAssetDir = FW_ASSET_DIR;
const std::string kManifest = FW_MANIFEST;

std::string path(const std::string& name) { return kAssetDir + "/" + name; }

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// One manifest line, its four columns in file order. The size stays text because its meaning
// depends on the kind of file: pictures have it read as width by height by parseSize, sounds as a
// number of seconds by atof. The description matters to the tests too, since the sound test
// searches it for the words that mark a loop.
struct Entry {
  std::string name, size, source, desc;
};

// A file that cannot be opened gives an empty map rather than an error here; the tests then fail
// on missing names and on their counts.
std::map<std::string, Entry> readManifest() {
  std::map<std::string, Entry> out;
  std::ifstream in(kManifest);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string field;
    while (std::getline(ss, field, '\t')) f.push_back(field);
    // A tab after the third column with nothing behind it still counts as three fields, because
    // getline finds no further field at the end of the line. An empty column in the middle does
    // count, so only the last one must have text.
    if (f.size() != 4) {
      ADD_FAILURE() << "manifest line without 4 fields: " << line;
      continue;
    }
    if (out.count(f[0])) ADD_FAILURE() << "listed twice: " << f[0];
    // A repeated name is reported but does not stop the reading, and the later line replaces the
    // earlier one.
    out[f[0]] = Entry{f[0], f[1], f[2], f[3]};
  }
  return out;
}

// The file is read once, on the first call, and every test shares the result. Complaints about bad
// or repeated lines therefore land in whichever test asks first.
const std::map<std::string, Entry>& manifest() {
  static const std::map<std::string, Entry> m = readManifest();
  return m;
}

bool isPicture(const std::string& n) { return endsWith(n, ".png") || endsWith(n, ".jpg"); }

// The pattern must hold exactly one integer conversion. "V1_Tool%d.png" with 12 gives
// "V1_Tool12.png"; a result of 128 characters or more would be cut short.
std::string fill(const char* pattern, int k) {
  char buf[128];
  std::snprintf(buf, sizeof buf, pattern, k);
  return buf;
}

// The names the game loads: fixed names, and printf formats filled with the numbers the
// screens use them with.
std::set<std::string> namesTheGameLoads() {
  // Being a set, it would fold a name that is both listed here and produced by a format below,
  // which would show as a lower total in the count check.
  std::set<std::string> names = {
      "BGSound.mp3", "ButtonTapSFX.mp3", "CloseNormal.png", "CompToolPar.plist", "Hippo_Character2.png",
      "Hippo_Character3.png", "Hippo_MouthF.png", "Loading_AdLoadTxt.png", "Loading_BG.png",
      "Loading_LoadTxt.png", "Loading_LoadingDot.png", "Loading_Logo.png", "Loading_Name.png", "MS_Title1.mp3",
      "PSnd1.mp3", "PSnd2.mp3", "Plov_MS_BG.jpg", "Plov_MS_Chair.png", "Plov_MS_DoorC.png",
      "Plov_MS_DoorO.png", "Plov_MS_More.png", "Plov_MS_Mute.png", "Plov_MS_Privacy.png", "Plov_MS_Rate.png",
      "Plov_MS_Share.png", "Plov_MS_Sound.png", "Plov_MS_Title.png", "QPop_BG.png", "QPop_Back.png",
      "QPop_No.png", "QPop_Text.png", "QPop_Yes.png", "RVA_Pop_Bg.png", "RVA_Pop_Cancle.png",
      "RVA_Pop_Popup.png", "RVA_Pop_TextL.png", "RVA_Pop_Watch.png", "Spreypar1.plist", "ToolTapSFX.mp3",
      "Trel_Brush.mp3", "Trel_CutterSFX.mp3", "Trel_GermKillSnd.mp3", "Trel_InjectionSnd.mp3",
      "Trel_LaserSfx.mp3", "Trel_PipeSnd.mp3", "Trel_PluckerSnd.mp3", "Trel_SpraySnd.mp3",
      "Trel_TeethBoneDetectSFX.mp3", "Trel_TeethDrillSFX.mp3", "Trel_TowelRubSnd.mp3", "Trel_TubeSfx.mp3",
      "UI_Level.png", "UI_Mute.png", "UI_NextLevel.png", "UI_Replay.png", "UI_Setting.png", "UI_Sound.png",
      "UI_VidBtn.png", "V1_Bg.jpg", "V1_BlackBg.png", "V1_Body.png", "V1_Chair.png", "V1_Crack.png",
      "V1_Cut.png", "V1_CutDrop.png", "V1_DownTeeth.png", "V1_Face.png", "V1_GDust.png", "V1_Mouth.png",
      "V1_Nose.png", "V1_PShape.png", "V1_PUseTool2.png", "V1_PUseTool3.png", "V1_PUseTool4.png",
      "V1_Panel.png", "V1_Plate.png", "V1_Popup.png", "V1_RedDot.png", "V1_Skelton.png", "V1_SpikeTray.png",
      "V1_T10Dirt.png", "V1_T11Dirt.png", "V1_TDirtU3.png", "V1_TDirtUBlack.png", "V1_TDirtUBrown.png",
      "V1_TDirtUCream.png", "V1_TeethShape.png", "V1_Tongue.png", "V1_Tool52.png", "V1_U6Laser.png",
      "V1_UpTeeth.png", "V1_UseTool1.png", "V1_UseTool10.png", "V1_UseTool10C.png", "V1_UseTool111.png",
      "V1_UseTool131.png", "V1_UseTool2.png", "V1_UseTool2B.png", "V1_UseTool3.png", "V1_UseTool51.png",
      "V1_UseTool52.png", "V1_UseTool6.png", "V1_UseTool7.png", "V1_UseTool8.png", "V1_UseTool9.png",
      "V1_Water.png", "V1_ZChair.png", "V1_ZChar.png", "V1_ZChar1.png", "V3_DownMouth.png", "V3_MWater.png",
      "V3_Mouth.png", "V3_Nose.png", "V3_Tounge.png", "V3_ZChar.png", "V3_ZChar1.png", "Zavaz_CementSnd.mp3",
      "Zavaz_Chair.png", "Zavaz_ChairBig.png", "Zavaz_Character1.png", "Zavaz_Character3.png",
      "Zavaz_DirtRemoving.mp3", "Zavaz_DrillSound.mp3", "Zavaz_GermKillSnd.mp3", "Zavaz_LaserSfx.mp3",
      "Zavaz_MouthB.png", "Zavaz_MouthF.png", "Zavaz_MouthTounge.png", "Zavaz_MouthWater.png",
      "Zavaz_PluckerSnd1.mp3", "Zavaz_PluckerSnd2.mp3", "Zavaz_SpraySnd.mp3", "Zavaz_TeethBrushing.mp3",
      "Zavaz_TowelRubSnd.mp3", "Zavaz_TubeSfx.mp3", "Zavaz_UseTool11.png", "Zavaz_WaterAbsorb.mp3",
      "ZoomSFX.mp3", "handPointer.png",
  };
  // Both ends of the range are included, so "PC_Particle%d.plist" with 2 and 3 stands for two
  // files.
  struct Format {
    const char* pattern;
    int from, to;
  };
  const Format formats[] = {
      {"ExpVacNo%d.mp3", 1, 6},       {"PC_Particle%d.plist", 2, 3},  {"Plov_MS_Animal%d.png", 1, 4},
      {"Plov_MS_AnimalS%d.png", 1, 4}, {"V1_Dot%d.png", 1, 2},         {"V1_Germs%d.png", 1, 3},
      {"V1_Injury%d.png", 1, 2},      {"V1_MouthB%d.png", 1, 4},      {"V1_PTool%d.png", 1, 4},
      {"V1_PUseTool1%d.png", 1, 5},   {"V1_TeetB%d.png", 1, 2},       {"V1_Tool%d.png", 1, 12},
      {"V1_Trayuse%d.png", 1, 4},     {"V1_UseTool1%d.png", 1, 4},    {"V1_UseTool121_%d.png", 1, 4},
      {"V1_UseTool4%d.png", 1, 2},    {"V3_DTeeth%d.png", 1, 10},     {"V3_UTeeth%d.png", 1, 8},
      {"V3_MouthB%d.png", 1, 4},      {"V3_UseTool1%d.png", 1, 4},    {"Zavaz_Spike%d.png", 1, 4},
      {"Zavaz_UseTool%d.png", 1, 4},
  };
  for (const auto& f : formats)
    for (int k = f.from; k <= f.to; ++k) names.insert(fill(f.pattern, k));
  // "Zavaz_MouthTeeth%s%i.png": %s is "D" for the eight lower and "U" for the ten upper teeth.
  for (int k = 1; k <= 8; ++k) names.insert("Zavaz_MouthTeethD" + std::to_string(k) + ".png");
  // The teeth are joined by hand because their format takes a letter as well as a number, and fill
  // passes only a number.
  for (int k = 1; k <= 10; ++k) names.insert("Zavaz_MouthTeethU" + std::to_string(k) + ".png");
  return names;
}

// Lets unique_ptr free surfaces through SDL, including when a failed ASSERT returns early from the
// middle of a test.
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A picture as the engine loads it, converted to 8-bit RGBA for reading pixels.
Surface loadRgba(const std::string& name) {
  // The decoded surface is freed on return and the caller owns the converted copy. A failed load
  // and a failed conversion both come back as an empty pointer, so one check by the caller covers
  // both.
  Surface raw(IMG_Load(path(name).c_str()));
  if (!raw) return nullptr;
  return Surface(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

// Expects a surface from loadRgba, four bytes a pixel with alpha last. Points outside the picture
// read as transparent, so callers may probe across an edge without checking bounds.
Uint8 alphaAt(const SDL_Surface* s, int x, int y) {
  if (x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
  // Rows are stepped by pitch, not by width times four, since SDL may pad the end of a row.
  const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
  return row[x * 4 + 3];
}

// Both numbers are required: "768x1024" succeeds, while "768" alone fills only the width and
// returns false.
bool parseSize(const std::string& text, int& w, int& h) { return std::sscanf(text.c_str(), "%dx%d", &w, &h) == 2; }

// Starts SDL, the image and MP3 decoders and the mixer once for the whole suite, so the tests
// share them and each test only loads files.
class AssetTree : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The drivers are picked when SDL starts, so these must be set before SDL_Init. The last
    // argument overwrites any value from the environment, which lets the suite run on a machine
    // without sound or display.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    Mix_Init(MIX_INIT_MP3);
    // The mixer has to be open before a sound can be loaded, because SDL_mixer converts each one
    // to the opened format. decode relies on the signed 16-bit samples asked for here.
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
  }
  static void TearDownTestSuite() {
    // Closed in the reverse of the order of opening, with SDL itself last.
    Mix_CloseAudio();
    Mix_Quit();
    IMG_Quit();
    SDL_Quit();
  }
};

TEST_F(AssetTree, ManifestListsEveryNameTheGameLoads) {
  const auto wanted = namesTheGameLoads();
  // The total is 139 fixed names, 98 from the numbered formats and 18 teeth. Adding or dropping a
  // name above means changing this number too.
  EXPECT_EQ(wanted.size(), 255u);
  for (const auto& n : wanted) EXPECT_TRUE(manifest().count(n)) << n << " is not in the manifest";
}

TEST_F(AssetTree, EveryListedPictureDecodesAtItsListedSize) {
  int pictures = 0;
  for (const auto& [name, e] : manifest()) {
    if (!isPicture(name)) continue;
    ++pictures;
    int w = 0, h = 0;
    // An unreadable size or picture ends the test at once, while a wrong width or height is only
    // recorded and the loop goes on.
    ASSERT_TRUE(parseSize(e.size, w, h)) << name << ": size '" << e.size << "'";
    // The surface is left as decoded. Going through loadRgba would give every picture an alpha
    // channel and make the PNG check below pass for anything.
    Surface s(IMG_Load(path(name).c_str()));
    ASSERT_TRUE(s) << name << ": " << IMG_GetError();
    EXPECT_EQ(s->w, w) << name;
    EXPECT_EQ(s->h, h) << name;
    // JPEG has no alpha channel, so only PNG files are held to this.
    if (endsWith(name, ".png")) {
      EXPECT_TRUE(SDL_ISPIXELFORMAT_ALPHA(s->format->format)) << name << " has no alpha";
    }
  }
  // Keeps the loop from passing on an empty or shortened manifest. The names in namesTheGameLoads
  // include 214 pictures.
  EXPECT_GT(pictures, 200);
}

TEST_F(AssetTree, PicturesHaveTheSizesTheScreensNeed) {
  struct Want {
    const char* name;
    int w, h;
  };
  // Full-screen pictures, and the probe whose box is the tip of every tool.
  const Want exact[] = {{"V1_Bg.jpg", 768, 1024},    {"Loading_BG.png", 768, 1024}, {"QPop_BG.png", 768, 1024},
                        {"RVA_Pop_Bg.png", 768, 1024}, {"V1_BlackBg.png", 768, 1024}, {"CloseNormal.png", 40, 40}};
  for (const auto& want : exact) {
    Surface s(IMG_Load(path(want.name).c_str()));
    ASSERT_TRUE(s) << want.name;
    EXPECT_EQ(s->w, want.w) << want.name;
    EXPECT_EQ(s->h, want.h) << want.name;
  }
  // The waiting room pans to x -1214, so the backdrop (left edge at 0) must reach 768 + 1214.
  Surface bg(IMG_Load(path("Plov_MS_BG.jpg").c_str()));
  ASSERT_TRUE(bg);
  EXPECT_GE(bg->w, 1982);
  EXPECT_GE(bg->h, 1024);
  // Mouth pictures laid at one point are all the size of the back of the mouth.
  struct Stack {
    const char* back;
    const char* pattern;
    int count;
  };
  // The two mouths split their teeth the opposite way: eight D and ten U for Zavaz, ten D and
  // eight U for V3. The counts must agree with the ranges in namesTheGameLoads.
  const Stack stacks[] = {{"Zavaz_MouthB.png", "Zavaz_MouthTeethD%d.png", 8},
                          {"Zavaz_MouthB.png", "Zavaz_MouthTeethU%d.png", 10},
                          {"V3_Mouth.png", "V3_DTeeth%d.png", 10},
                          {"V3_Mouth.png", "V3_UTeeth%d.png", 8}};
  for (const auto& st : stacks) {
    // The back is loaded once per stack and sets the size for all its teeth, so changing the
    // canvas of a mouth means redrawing its teeth on the same canvas.
    Surface back(IMG_Load(path(st.back).c_str()));
    ASSERT_TRUE(back);
    for (int k = 1; k <= st.count; ++k) {
      const auto n = fill(st.pattern, k);
      Surface t(IMG_Load(path(n).c_str()));
      ASSERT_TRUE(t) << n;
      EXPECT_EQ(t->w, back->w) << n;
      EXPECT_EQ(t->h, back->h) << n;
    }
  }
}

// A decoded sound. An empty sample list is how decode reports that the file could not be loaded.
struct Samples {
  std::vector<float> v;  // first channel, -1..1
  double seconds = 0;
};

Samples decode(const std::string& name) {
  Samples out;
  Mix_Chunk* chunk = Mix_LoadWAV(path(name).c_str());
  if (!chunk) return out;
  int freq = 0, channels = 0;
  Uint16 format = 0;
  // The device may have opened with another rate or channel count than was asked for, so the real
  // values are read back before any length is worked out.
  Mix_QuerySpec(&freq, &format, &channels);
  const auto* pcm = reinterpret_cast<const Sint16*>(chunk->abuf);
  // The length is in bytes, with two per sample and channel. One second of mono at 44100 Hz is
  // 88200 bytes, which gives 44100 frames and, divided by the rate, 1.0 seconds.
  const std::size_t frames = chunk->alen / (2u * static_cast<unsigned>(channels));
  out.v.reserve(frames);
  // Takes the first sample of each frame. Dividing by 32768 maps the lowest value, -32768, to
  // exactly -1 and the highest to just below 1.
  for (std::size_t i = 0; i < frames; ++i) out.v.push_back(pcm[i * channels] / 32768.0f);
  out.seconds = static_cast<double>(frames) / freq;
  // The sample pointer looks into the chunk, so it can be freed only after the copy above.
  Mix_FreeChunk(chunk);
  return out;
}

TEST_F(AssetTree, EveryListedSoundDecodesWithItsListedLength) {
  int sounds = 0;
  for (const auto& [name, e] : manifest()) {
    if (!endsWith(name, ".mp3")) continue;
    ++sounds;
    // Text that does not begin with a number reads as 0, which the length check below then rejects
    // for any sound longer than its tolerance.
    const double listed = std::atof(e.size.c_str());
    const Samples s = decode(name);
    ASSERT_FALSE(s.v.empty()) << name << ": " << Mix_GetError();
    EXPECT_NEAR(s.seconds, listed, 0.06) << name;
    float peak = 0;
    for (float x : s.v) peak = std::max(peak, std::fabs(x));
    EXPECT_GT(peak, 0.2f) << name << " is nearly silent";
    // This exact phrase in the manifest decides which rules apply. Without it a sound is treated
    // as a single effect, which must last under a second and begin and end near zero.
    const bool loops = e.desc.find("loops seamlessly") != std::string::npos;
    if (name == "BGSound.mp3") {
      EXPECT_TRUE(loops);
      EXPECT_GE(s.seconds, 30.0);
    } else if (!loops) {
      EXPECT_LT(s.seconds, 1.0) << name << ": effects stay under a second";
    }
    if (loops) {
      // No encoder padding: a loop that starts or ends in silence has a gap at its seam.
      const auto quiet = [](float x) { return std::fabs(x) < 0.002f; };
      // Counts the samples before the first one that reaches 0.002, and the next line does the
      // same from the end. The limit of 220 samples is about 5 ms at 44100 Hz.
      const auto lead = std::find_if_not(s.v.begin(), s.v.end(), quiet) - s.v.begin();
      const auto trail = std::find_if_not(s.v.rbegin(), s.v.rend(), quiet) - s.v.rbegin();
      EXPECT_LT(lead, 220) << name << " starts with " << lead << " silent samples";
      EXPECT_LT(trail, 220) << name << " ends with " << trail << " silent samples";
      // The jump from the last sample back to the first is no bigger than the steps inside.
      std::vector<float> steps;
      for (std::size_t i = 1; i < s.v.size(); ++i) steps.push_back(std::fabs(s.v[i] - s.v[i - 1]));
      // Puts the 99th percentile in its place without sorting everything: with 1000 steps it is
      // the one at index 990. Using it instead of the largest step keeps a few sharp jumps inside
      // the sound from loosening the limit at the seam.
      std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
      const float typical = steps[steps.size() * 99 / 100];
      // With a typical step of 0.02 the seam may jump by up to 0.04. The added 0.01 leaves some
      // room for very smooth sounds, whose steps are close to zero.
      EXPECT_LE(std::fabs(s.v.front() - s.v.back()), typical * 1.5f + 0.01f) << name << " clicks at the loop";
    } else {
      // A single effect is played out of silence and back into it, so a first or last sample far
      // from zero would be heard as a jump.
      EXPECT_LT(std::fabs(s.v.front()), 0.05f) << name << " starts with a click";
      EXPECT_LT(std::fabs(s.v.back()), 0.05f) << name << " ends with a click";
    }
  }
  // Matches the 37 MP3 names in namesTheGameLoads, so a sound added to the manifest needs this
  // count raised.
  EXPECT_EQ(sounds, 37);
}

// A plist dictionary is a flat run of siblings in which each key is followed by its value. This
// finds the key by its text and reads the node right after it; found is true only if that node is
// a real or an integer, whatever number is returned.
double number(const pugi::xml_node& dict, const std::string& key, bool& found) {
  for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
    if (key != k.text().get()) continue;
    pugi::xml_node v = k.next_sibling();
    found = std::string(v.name()) == "real" || std::string(v.name()) == "integer";
    return v.text().as_double();
  }
  found = false;
  // A missing key also returns 0, so a caller must look at found to tell it from a stored zero.
  return 0;
}

TEST_F(AssetTree, ParticleFilesParseAndNameTexturesThatLoad) {
  const char* keys[] = {"maxParticles", "duration", "angle", "angleVariance", "speed", "speedVariance", "gravityx",
                        "gravityy", "particleLifespan", "particleLifespanVariance", "startParticleSize",
                        "startParticleSizeVariance", "finishParticleSize", "finishParticleSizeVariance",
                        "startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha", "finishColorRed",
                        "finishColorGreen", "finishColorBlue", "finishColorAlpha", "sourcePositionVariancex",
                        "sourcePositionVariancey", "rotationStart", "rotationEnd", "emitterType",
                        "blendFuncSource", "blendFuncDestination"};
  // Holds the numbers by file and then by key, so that the checks after the loop can compare
  // particular files.
  std::map<std::string, std::map<std::string, double>> values;
  for (const auto& [name, e] : manifest()) {
    if (!endsWith(name, ".plist")) continue;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(path(name).c_str())) << name;
    pugi::xml_node dict = doc.child("plist").child("dict");
    ASSERT_TRUE(dict) << name;
    for (const char* key : keys) {
      bool found = false;
      values[name][key] = number(dict, key, found);
      EXPECT_TRUE(found) << name << " lacks a number for " << key;
    }
    EXPECT_EQ(values[name]["emitterType"], 0) << name;
    EXPECT_GT(values[name]["maxParticles"], 0) << name;
    std::string texture;
    // The texture name is text, which number would reject, so it is looked up by a loop of its
    // own.
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
      if (std::string("textureFileName") == k.text().get()) texture = k.next_sibling("string").text().get();
    ASSERT_FALSE(texture.empty()) << name;
    EXPECT_TRUE(manifest().count(texture)) << name << " names " << texture << ", which is not listed";
    Surface tex(IMG_Load(path(texture).c_str()));
    EXPECT_TRUE(tex) << name << " names " << texture << ": " << IMG_GetError();
  }
  // Checked before the lookups below, since indexing the map with an absent file or key would
  // quietly add a zero. The four files are the four plist names in namesTheGameLoads.
  ASSERT_EQ(values.size(), 4u);
  // The reward sparkle is a short burst of particles that live about a second.
  EXPECT_GE(values["CompToolPar.plist"]["duration"], 0.3);
  EXPECT_LE(values["CompToolPar.plist"]["duration"], 0.5);
  EXPECT_NEAR(values["CompToolPar.plist"]["particleLifespan"], 1.0, 0.3);
  // The spray is seen spraying whenever it is on screen.
  EXPECT_EQ(values["Spreypar1.plist"]["duration"], -1);
}

// Where each hand tool's working tip must be: the probe offset minus the hand offset, from the
// point that follows the finger (the centre, or the laser's anchor point).
struct Tip {
  const char* picture;
  float anchorX, anchorY;  // fractions, bottom-left origin
  float dx, dy;            // layout units, y up
};

// Sums are left written out as probe offset minus hand offset: V1_UseTool3.png has -56 + 24 = -32
// across and 296 - 100 = 196 up. A picture appears twice when it has to cover two probe points.
const Tip kTips[] = {
    {"V1_UseTool1.png", 0.5f, 0.5f, 154, 86},        {"V1_UseTool2.png", 0.5f, 0.5f, 69, 146},
    {"V1_UseTool2.png", 0.5f, 0.5f, 50, 125},        {"V1_UseTool3.png", 0.5f, 0.5f, -56 + 24, 296 - 100},
    {"V1_UseTool41.png", 0.5f, 0.5f, -151 + 56, 204 - 56}, {"V1_UseTool42.png", 0.5f, 0.5f, -151 + 56, 204 - 56},
    {"V1_UseTool51.png", 0.5f, 0.5f, -74 + 70, -73 + 70},  {"V1_UseTool52.png", 0.5f, 0.5f, -74 + 70, -73 + 70},
    {"V1_UseTool6.png", 0.85f, 0.84f, 61, 97},       {"V1_UseTool7.png", 0.5f, 0.5f, 0, 0},
    {"V1_UseTool8.png", 0.5f, 0.5f, 56, 88},         {"V1_UseTool8.png", 0.5f, 0.5f, 56, 75},
    {"V1_UseTool9.png", 0.5f, 0.5f, 19, 146},        {"V1_UseTool111.png", 0.5f, 0.5f, -26, 235},
    {"Zavaz_UseTool11.png", 0.5f, 0.5f, -26, 235},   {"V1_UseTool121_1.png", 0.5f, 0.5f, 0, 186},
    {"V1_UseTool121_2.png", 0.5f, 0.5f, 0, 186},     {"V1_UseTool121_3.png", 0.5f, 0.5f, 0, 186},
    {"V1_UseTool121_4.png", 0.5f, 0.5f, 0, 186},     {"V1_UseTool131.png", 0.5f, 0.5f, 0, 0},
    {"V1_PUseTool11.png", 0.5f, 0.5f, 86, -130},     {"V1_PUseTool15.png", 0.5f, 0.5f, 86, -130},
    {"V1_PUseTool2.png", 0.5f, 0.5f, -80, 111},      {"V1_PTool3.png", 0.5f, 0.5f, -73, 62},
    {"V1_PUseTool3.png", 0.5f, 0.5f, -73, 62},       {"V1_PUseTool4.png", 0.5f, 0.5f, 0, 0},
    {"V1_UseTool11.png", 0.5f, 0.5f, 154, 86},       {"V3_UseTool14.png", 0.5f, 0.5f, 154, 86},
    {"Zavaz_UseTool2.png", 0.5f, 0.5f, 154, 86},
};

// Searches a square of pixels around the rounded point, 9 by 9 for a radius of 4, and accepts one
// that is more than about half opaque. This tolerates small shifts in the drawing.
bool opaqueNear(const SDL_Surface* s, float x, float y, int radius) {
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx)
      if (alphaAt(s, static_cast<int>(std::lround(x)) + dx, static_cast<int>(std::lround(y)) + dy) > 128) return true;
  return false;
}

TEST_F(AssetTree, HandToolsHaveTheirTipAtTheProbeOffset) {
  for (const Tip& t : kTips) {
    Surface s = loadRgba(t.picture);
    ASSERT_TRUE(s) << t.picture;
    const float x = t.anchorX * s->w + t.dx;
    // Offsets count upwards but picture rows count downwards, so both the anchor and the offset
    // are flipped. For a 400 by 400 picture, V1_UseTool1.png is probed at x = 200 + 154 = 354 and
    // y = 200 - 86 = 114.
    const float y = (1 - t.anchorY) * s->h - t.dy;
    EXPECT_TRUE(opaqueNear(s.get(), x, y, 4)) << t.picture << ": nothing drawn at the tip (" << x << ", " << y << ")";
  }
  // The crack sealer's tip is its child picture at (-11, 35), which must cover the probe point.
  Surface sealer = loadRgba("V1_UseTool10.png");
  Surface tip = loadRgba("V1_UseTool10C.png");
  ASSERT_TRUE(sealer && tip);
  const float probeX = sealer->w / 2.0f - 85, probeY = sealer->h / 2.0f - 3;  // content space, y up
  // Moves the probe into the child's own pixels: subtract the child's position, add half its size
  // because it is centred there, then flip y. With a 200 by 100 sealer and a 60 by 40 tip, the
  // probe (15, 47) lands on pixel (56, 8).
  const float inTipX = probeX - (-11) + tip->w / 2.0f, inTipY = tip->h / 2.0f - (probeY - 35);
  EXPECT_TRUE(opaqueNear(tip.get(), inTipX, inTipY, 4));
}

// Share of pixels that differ clearly between two pictures of the same size.
double changed(const SDL_Surface* a, const SDL_Surface* b) {
  // Both surfaces must come from loadRgba and match in size, because the second is read with the
  // first one's width and height.
  int diff = 0, drawn = 0;
  for (int y = 0; y < a->h; ++y) {
    const auto* ra = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
    const auto* rb = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
    for (int x = 0; x < a->w; ++x) {
      // Pixels that are fully transparent in both frames are left out, so wide empty margins do
      // not dilute the share.
      if (ra[x * 4 + 3] == 0 && rb[x * 4 + 3] == 0) continue;
      ++drawn;
      int d = 0;
      // Takes the largest difference among the four channels, so a change in alpha alone counts as
      // much as a change of colour.
      for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(ra[x * 4 + c] - rb[x * 4 + c]));
      if (d > 40) ++diff;
    }
  }
  // Two blank pictures give 0 instead of a division by zero, and so fail the movement check.
  return drawn ? static_cast<double>(diff) / drawn : 0;
}

TEST_F(AssetTree, FrameAnimationsVisiblyMove) {
  const std::vector<std::vector<std::string>> animations = {
      {"V1_UseTool41.png", "V1_UseTool42.png"},
      {"V1_UseTool121_1.png", "V1_UseTool121_2.png", "V1_UseTool121_3.png", "V1_UseTool121_4.png"},
      {"V1_PUseTool11.png", "V1_PUseTool12.png", "V1_PUseTool13.png", "V1_PUseTool14.png", "V1_PUseTool15.png"},
  };
  for (const auto& frames : animations) {
    // Compares neighbouring frames only; the last is not compared with the first.
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
      Surface a = loadRgba(frames[i]), b = loadRgba(frames[i + 1]);
      ASSERT_TRUE(a && b) << frames[i];
      // Sizes are asserted first because changed would read outside the second picture if it were
      // smaller.
      ASSERT_EQ(a->w, b->w) << frames[i];
      ASSERT_EQ(a->h, b->h) << frames[i];
      // With 1000 drawn pixels, more than 20 must differ clearly for the step to count as
      // movement.
      EXPECT_GT(changed(a.get(), b.get()), 0.02) << frames[i] << " -> " << frames[i + 1] << " barely changes";
    }
  }
}

}  // namespace
