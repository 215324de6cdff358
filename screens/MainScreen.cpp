/*
 * Runs the waiting room: three patients dealt from the global queue, the menu, an exit popup and a
 * reward popup that unlocks a patient. A touch is offered to the reward popup, the exit popup, the
 * buttons and the patients, in that order. The popups have no flags of their own; an opacity tells
 * whether each is closed, moving or open. A pick starts the walk to the door, which ends in the
 * patient's scene or in undoPick. Rewards come in through update, which uses pendingSlot to find
 * the patient to unlock.
 */
#include "screens/MainScreen.h"

#include <cstdio>
#include <iterator>

#include "app/Globals.h"
#include "app/ScreenKit.h"
#include "bridges/FacebookAdHelper.h"
#include "bridges/HelloWorld.h"
#include "bridges/ParentalGate.h"
#include "bridges/ShareAndLinks.h"
#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/driver/Format.h"
#include "helpers/ScreenHelpers.h"
#include "helpers/SpriteHelper.h"
#include "patients/Patients.h"

namespace {

constexpr fw::Vec2 kSlots[3] = {{130, 750}, {375, 750}, {620, 750}};
// Wherever the pick was made, the walk starts here and ends at the door.
constexpr fw::Vec2 kWalkStart{200, 435};
constexpr fw::Vec2 kWalkEnd{1730, 535};
// The pan brings the door (x 1730) on screen at x 516.
constexpr fw::Vec2 kPanEnd{-1214, 0};

// Popup opacities: the popups' state lives in them.
// The reward popup: closed, opening (kMarkedUsed), open (kMarkedReady).
constexpr int kRewardClosed = 255;
// These are opacities of exitDim. A value between the two means a fade is under way, and taps are
// then swallowed.
constexpr int kExitClosed = 0;
constexpr int kExitOpen = 255;
constexpr int kTitleReady = 255;
// Looks almost the same as 255, but tells onTouchBegan that the title's tilt is still running.
constexpr int kTitleBusy = 250;

void buttonSound() {
  playOnce("ButtonTapSFX.mp3");
}

// Gives a node in an array its name: "patientLocks" and 2 make "patientLocks[2]".
std::string indexed(const char* member, int i) {
  return std::string(member) + "[" + std::to_string(i) + "]";
}

}  // namespace

MainScreen::~MainScreen() = default;

std::shared_ptr<fw::Scene> MainScreen::createScene() {
  return sceneWithScreen<MainScreen>("MainScreen");
}

bool MainScreen::init() {
  if (!fw::Layer::init()) return false;

  listenToInput();

  adaptScreen(this);

  for (int i = 0; i < 3; ++i) slotPositions[i] = kSlots[i];
  auto scenery = fw::Layer::create();
  scenery->setName("sceneryLayer");
  scenery->setPosition(0, 0);
  sceneryLayer = addChild(std::move(scenery), 0);

  backdrop = SH.GetSprite(sceneryLayer, 1.0f, "Plov_MS_BG.jpg", {0, 512});
  backdrop->setName("backdrop");
  // Anchored at its left edge, the backdrop starts at x 0 and reaches right, towards the door.
  backdrop->setAnchorPoint({0.0f, 0.5f});
  waitingChair = SH.GetSprite(sceneryLayer, 1.0f, "Plov_MS_Chair.png", {370, 660});
  waitingChair->setName("waitingChair");

  buildPatientRow();

  // The first picture is only a start: pick sets the chosen patient's own before the walker is
  // shown.
  walkingPatient = SH.GetSprite(sceneryLayer, 1.0f, "Plov_MS_AnimalS1.png", kWalkStart);
  walkingPatient->setName("walkingPatient");
  walkingPatient->setVisible(false);
  door = SH.GetSprite(sceneryLayer, 1.0f, "Plov_MS_DoorC.png", {1730, 515});
  door->setName("door");

  buildExitPopup();
  buildMenu();
  buildRewardPopup();

  // update polls for the reward; without it a watched video would unlock nobody.
  scheduleUpdate();
  return true;
}

void MainScreen::buildPatientRow() {
  for (int i = 0; i < 3; ++i) {
    // The queue is dealt at start-up; without it the slot stays empty rather than guessing.
    const bool dealt = i < static_cast<int>(CURRENTCHARNO.size());
    // 0 stands for nobody: checkPatients passes over a tag of 0 or less.
    const int n = dealt ? CURRENTCHARNO[i] : 0;
    if (dealt) {
      // A 32-bit int prints as 11 characters at most, so the longest name is 14 + 11 + 4 = 29, or
      // 30 with the closing zero. The name in pick is one longer and still fits.
      char file[32];
      std::snprintf(file, sizeof file, "Plov_MS_Animal%d.png", n);
      patientPictures[i] = SH.GetSprite(sceneryLayer, 1.0f, file, slotPositions[i]);
    } else {
      patientPictures[i] = SH.GetSprite(sceneryLayer);
      patientPictures[i]->setPosition(slotPositions[i]);
    }
    patientPictures[i]->setName(indexed("patientPictures", i));
    // The tag carries the patient number; checkPatients, pick and update all read it back from
    // here.
    patientPictures[i]->setTag(n);

    // The badge is a child of the patient's picture, so it disappears with it when pick hides the
    // picture.
    patientLocks[i] =
        SH.GetSprite(patientPictures[i], 1.0f, "UI_VidBtn.png", SH.GetMid(patientPictures[i]), 5);
    patientLocks[i]->setName(indexed("patientLocks", i));
    patientLocks[i]->setVisible(false);
    const patient::PatientEntry* row = patient::patientNumbered(n);
    // LVLVIDCHK is indexed by patient number, so it needs an entry for each patient with a video
    // lock. The check keeps 0 and numbers past its end from being looked up.
    const bool inTable = n > 0 && n < static_cast<int>(std::size(LVLVIDCHK));
    if (row && row->videoLock && inTable && !LVLVIDCHK[n]) patientLocks[i]->setVisible(true);
  }
}

void MainScreen::buildExitPopup() {
  exitDim = SH.GetSprite(this, 1.0f, "QPop_BG.png", {384, 512}, 10);
  exitDim->setName("exitDim");
  exitDim->setOpacity(kExitClosed);
  // Closed means scale 0. The text and buttons are children of the panel, so they grow and shrink
  // with it.
  exitPanel = SH.GetSprite(this, 0.0f, "QPop_Back.png", {384, 512}, 10);
  exitPanel->setName("exitPanel");
  exitText = SH.GetSprite(exitPanel, 1.0f, "QPop_Text.png", {250, 240});
  exitText->setName("exitText");
  exitNo = SH.GetSprite(exitPanel, 1.0f, "QPop_No.png", {360, 75});
  exitNo->setName("exitNo");
  exitYes = SH.GetSprite(exitPanel, 1.0f, "QPop_Yes.png", {145, 75});
  exitYes->setName("exitYes");
}

void MainScreen::buildMenu() {
  title = SH.GetSprite(this, 1.0f, "Plov_MS_Title.png", {425, 335});
  title->setName("title");
  title->runAction(
      fw::repeatForever(fw::sequence(fw::scaleTo(1.0, 1.0f, 0.95f), fw::scaleTo(1.0, 1.0f))));

  menuSoundButton =
      SH.GetSprite(this, 1.0f, MUSIC == 0 ? "Plov_MS_Mute.png" : "Plov_MS_Sound.png", {205, 125});
  menuSoundButton->setName("menuSoundButton");
  moreButton = SH.GetSprite(this, 1.0f, "Plov_MS_More.png", {330, 125});
  moreButton->setName("moreButton");
  shareButton = SH.GetSprite(this, 1.0f, "Plov_MS_Share.png", {455, 125});
  shareButton->setName("shareButton");
  rateButton = SH.GetSprite(this, 1.0f, "Plov_MS_Rate.png", {580, 125});
  rateButton->setName("rateButton");
  privacyButton = SH.GetSprite(this, 1.0f, "Plov_MS_Privacy.png", {100, 975});
  privacyButton->setName("privacyButton");
}

void MainScreen::buildRewardPopup() {
  rewardDim = SH.GetSprite(this, 1.0f, "RVA_Pop_Bg.png", {384, 512}, 100);
  rewardDim->setName("rewardDim");
  rewardDim->setOpacity(0);
  rewardPanel = SH.GetSprite(this, 0.0f, "RVA_Pop_Popup.png", {384, 512}, 100);
  rewardPanel->setName("rewardPanel");
  // Scale 0 already hides the closed panel, which leaves its opacity free to hold the popup's
  // state. That is why closed is 255 here, while the exit popup is closed at 0.
  rewardPanel->setOpacity(kRewardClosed);
  rewardText = SH.GetSprite(rewardPanel, 1.0f, "RVA_Pop_TextL.png", {250, 240}, 100);
  rewardText->setName("rewardText");
  watchButton = SH.GetSprite(rewardPanel, 1.0f, "RVA_Pop_Watch.png", {357, 70}, 100);
  watchButton->setName("watchButton");
  cancelButton = SH.GetSprite(rewardPanel, 1.0f, "RVA_Pop_Cancle.png", {148, 70}, 100);
  cancelButton->setName("cancelButton");
}

// A bounding box is in the parent's coordinates, so p must be too. That holds for the screen's own
// children, and for the scenery's while it sits at the origin.
bool MainScreen::hits(const fw::Node* button, fw::Vec2 p) const {
  return button->getBoundingBox().containsPoint(p);
}

// The popup buttons have the panel as parent, so the world point is first brought into the panel's
// space.
bool MainScreen::hitsInPanel(const fw::Node* panel, const fw::Node* button, fw::Vec2 w) const {
  return button->getBoundingBox().containsPoint(panel->convertToNodeSpace(w));
}

bool MainScreen::onTouchBegan(const fw::Touch& touch) {
  const fw::Vec2 w = touch.location;
  const fw::Vec2 p = convertToNodeSpace(w);
  const int reward = rewardPanel->getOpacity();

  if (reward == kMarkedReady && hitsInPanel(rewardPanel, watchButton, w)) {
    watch();
    return true;
  }
  if (reward == kMarkedReady && hitsInPanel(rewardPanel, cancelButton, w)) {
    playOnce("ToolTapSFX.mp3");
    closeRewardPopup(cancelButton);
    return true;
  }
  // Takes the touches left over: those during opening or closing, and those beside the buttons of
  // the open popup. Nothing behind the popup gets them.
  if (reward != kRewardClosed) return true;

  const int exit = exitDim->getOpacity();
  if (exit != kExitClosed) {
    // Yes and No answer only at full opacity, when the fade-in is done.
    if (exit != kExitOpen) return true;
    if (hitsInPanel(exitPanel, exitYes, w)) {
      buttonSound();
      pulse(exitYes);
      // At once: the pulse just started is not waited for.
      fw::director().end();
    } else if (hitsInPanel(exitPanel, exitNo, w)) {
      buttonSound();
      pulse(exitNo);
      closeExitPopup();
    }
    return true;
  }

  // The first button hit is the only one to act. A busy title fails its test and the touch goes on
  // to the tests after it.
  if (hits(rateButton, p)) {
    buttonSound();
    pulse(rateButton);
    OpenStorePage();
  } else if (hits(shareButton, p)) {
    buttonSound();
    pulse(shareButton);
    ShareGame();
  } else if (hits(privacyButton, p)) {
    buttonSound();
    pulse(privacyButton);
    OpenPrivacyPage();
  } else if (title->getOpacity() == kTitleReady && hits(title, p)) {
    tapTitle();
  } else if (hits(moreButton, p)) {
    buttonSound();
    pulse(moreButton);
    OpenDeveloperPage();
  } else if (hits(menuSoundButton, p)) {
    pressSoundButton();
  }

  // No button overlaps a patient, so this only acts when no button did.
  checkPatients(p);
  return true;
}

void MainScreen::onTouchMoved(const fw::Touch&) {}
void MainScreen::onTouchEnded(const fw::Touch&) {}

void MainScreen::onKeyReleased(fw::KeyCode key) {
  if (key != fw::KeyCode::Back) return;
  // The grown-ups' check over the screen takes the back key for itself.
  if (closeParentalGate()) return;
  openExitPopup();
}

void MainScreen::checkPatients(fw::Vec2 p) {
  // Until a pick the scenery sits at the origin unscaled: p is in its coordinates too.
  for (int i = 0; i < 3; ++i) {
    // An empty slot (no patient dealt) has nobody to pick.
    if (picked || patientPictures[i]->getTag() <= 0 || !hits(patientPictures[i], p)) continue;
    playOnce("ToolTapSFX.mp3");
    // The lock badge is the lock: a visible badge means locked.
    if (!patientLocks[i]->isVisible()) {
      pick(i);
      return;
    }
    openRewardPopup(i);
  }
}

// Order matters here: the queue is saved before it changes so that undoPick can restore it, and
// the walker gets its picture before it is shown. Input stays off for the whole walk.
void MainScreen::pick(int slot) {
  const int n = patientPictures[slot]->getTag();
  picked = true;
  // The fade into the patient's scene switches input back on when it ends.
  fw::director().setInputEnabled(false);

  char file[32];
  std::snprintf(file, sizeof file, "Plov_MS_AnimalS%d.png", n);
  walkingPatient->setPicture(file);
  const patient::PatientEntry* row = patient::patientNumbered(n);
  // Started now, the loading has the 5.5 s of the pause and walk to get ahead.
  picturesAhead(this, row ? row->scene : "", nextScreenPictures);

  // The patient just picked waits at the back of the queue next time.
  queueBeforePick = CURRENTCHARNO;
  // With the queue 1, 2, 3, 4 and slot 1 picked, patient 2 is taken out and put at the end: 1, 3,
  // 4, 2.
  if (slot < static_cast<int>(CURRENTCHARNO.size())) {
    CURRENTCHARNO.erase(CURRENTCHARNO.begin() + slot);
  }
  CURRENTCHARNO.push_back(n);

  patientPictures[slot]->setVisible(false);
  walkingPatient->setVisible(true);

  // Pan and walk share the same 0.5 s pause and 5.0 s move. The walker is a child of the scenery,
  // so on screen it goes only from x 200 to 1730 - 1214 = 516.
  sceneryLayer->runAction(fw::sequence(fw::delayTime(0.5), fw::moveTo(5.0, kPanEnd)));
  walkingPatient->runAction(fw::sequence(fw::delayTime(0.5), fw::moveTo(5.0, kWalkEnd), fw::hide(),
                                         fw::callFunc([this, slot, n] {
                                           // The walker is already hidden, so the door shuts
                                           // behind it before the scene changes.
                                           door->setPicture("Plov_MS_DoorC.png");
                                           if (!enterPatientScene(n)) undoPick(slot);
                                         })));
  // Opens at 4.5 s, one second before the walker arrives at 5.5 s.
  door->runAction(fw::sequence(fw::delayTime(0.5), fw::delayTime(4.0),
                               fw::callFunc([this] { door->setPicture("Plov_MS_DoorO.png"); })));
}

// The two names with %d are patterns, one picture for each patient number, filled in by
// buildPatientRow and pick. The .plist is the title's sparkle effect, not a picture.
std::vector<std::string> MainScreen::pictures() {
  return {"Plov_MS_BG.jpg",     "Plov_MS_Chair.png",   "Plov_MS_Animal%d.png", "Plov_MS_AnimalS%d.png",
          "Plov_MS_DoorC.png",  "Plov_MS_DoorO.png",   "UI_VidBtn.png",        "QPop_BG.png",
          "QPop_Back.png",      "QPop_Text.png",       "QPop_No.png",          "QPop_Yes.png",
          "Plov_MS_Title.png",  "Plov_MS_Mute.png",    "Plov_MS_Sound.png",    "Plov_MS_More.png",
          "Plov_MS_Share.png",  "Plov_MS_Rate.png",    "Plov_MS_Privacy.png",  "RVA_Pop_Bg.png",
          "RVA_Pop_Popup.png",  "RVA_Pop_TextL.png",   "RVA_Pop_Watch.png",    "RVA_Pop_Cancle.png",
          "CompToolPar.plist"};
}

// An unknown number and a refusal by goToScreen both give false, and the walk's last step then
// calls undoPick.
bool MainScreen::enterPatientScene(int patientNo) {
  const patient::PatientEntry* row = patient::patientNumbered(patientNo);
  const bool entered = row != nullptr && goToScreen(row->scene, 0.5f);
  if (!entered) {
    fw::platform().log(
        fw::LogPriority::Warn, "fangwick",
        "no scene for patient " + std::to_string(patientNo) + "; staying in the waiting room");
    return false;
  }
  return true;
}

// Takes back everything pick changed. Input comes on last, when the row is whole again and picked
// is false.
void MainScreen::undoPick(int slot) {
  CURRENTCHARNO = queueBeforePick;
  // The loading is unscheduled before the set is emptied, so that it does not go on filling it.
  unschedule("picturesAhead");
  nextScreenPictures.clear();
  // Stopped before the reset, so nothing left of the pan can move the layer off the origin, which
  // the patients' hit test relies on.
  sceneryLayer->stopAllActions();
  sceneryLayer->setPosition(0, 0);
  // Called at the end of the walker's own sequence, which is over now: no need to stop it.
  walkingPatient->setVisible(false);
  walkingPatient->setPosition(kWalkStart);
  door->stopAllActions();
  door->setPicture("Plov_MS_DoorC.png");
  patientPictures[slot]->setVisible(true);
  picked = false;
  fw::director().setInputEnabled(true);
}

void MainScreen::openRewardPopup(int slot) {
  // Counted from 1, so that 0 can mean no slot; update takes the 1 off again.
  pendingSlot = slot + 1;
  // Taps are swallowed while the panel grows. The fade of no length at the end of the sequence
  // sets kMarkedReady, and only then do the buttons answer.
  rewardPanel->setOpacity(kMarkedUsed);
  rewardPanel->runAction(
      fw::sequence(fw::easeBackOut(fw::scaleTo(0.5, 1.0f)), fw::fadeTo(0, kMarkedReady)));
  rewardDim->runAction(fw::fadeIn(0.5));
}

void MainScreen::watch() {
  playOnce("ToolTapSFX.mp3");
  // A Facebook reward is picked up by update through GetReward; the Unity branch raises the flag
  // itself. The popup closes in every case, but pendingSlot stays set because the reward may come
  // later.
  if (FacebookAdHelper::IsRewardedLoaded()) {
    FacebookAdHelper::ShowRewardedAd();
  } else if (HelloWorld::IsRewardLoaded()) {
    HelloWorld::ShowUnityRewardedVideoAd();
    // The first network's video counts as earned as soon as it starts.
    ISREWARDLOADED = true;
  } else {
    FacebookAdHelper::ShowMessage();
  }
  closeRewardPopup(watchButton);
}

void MainScreen::closeRewardPopup(fw::Sprite* pressed) {
  // Set at once, so a second tap during the 0.5 s shrink does nothing. The closing fadeIn(0)
  // brings the opacity to 255, which is kRewardClosed.
  rewardPanel->setOpacity(kMarkedUsed);
  pulse(pressed);
  rewardDim->runAction(fw::fadeOut(0.5));
  rewardPanel->runAction(fw::sequence(fw::easeBackIn(fw::scaleTo(0.5, 0.0f)), fw::fadeIn(0)));
}

void MainScreen::openExitPopup() {
  // Also refuses while either popup is still fading or growing, so the two are never opened over
  // each other.
  if (rewardPanel->getOpacity() != kRewardClosed || exitDim->getOpacity() != kExitClosed) return;
  if (FacebookAdHelper::IsInterstitialLoaded()) {
    FacebookAdHelper::ShowInterstitialAd();
  } else if (HelloWorld::IsInterstitialLoaded()) {
    HelloWorld::ShowUnityFullScreenAd();
  }
  // Ends at 255, kExitOpen, just as the panel reaches full size.
  exitDim->runAction(fw::fadeIn(0.5));
  exitPanel->runAction(fw::spawn(fw::callFunc([] { playOnce("ZoomSFX.mp3"); }),
                                 fw::easeBackOut(fw::scaleTo(0.5, 1.0f))));
}

void MainScreen::closeExitPopup() {
  // Ends at 0, kExitClosed; until then the menu and patients get no touches.
  exitDim->runAction(fw::fadeOut(0.5));
  exitPanel->runAction(fw::spawn(fw::callFunc([] { playOnce("ZoomSFX.mp3"); }),
                                 fw::easeBackIn(fw::scaleTo(0.5, 0.0f))));
}

void MainScreen::tapTitle() {
  buttonSound();
  playOnce("MS_Title1.mp3");
  // Blocks further taps for 2.5 s: four turns and one pause of 0.5 s each. The pulse from
  // buildMenu changes only the scale, so it runs on beside the tilt.
  title->setOpacity(kTitleBusy);
  auto sparkle = fw::ParticleSystem::create("CompToolPar.plist");
  sparkle->setName("titleSparkle");
  sparkle->setPosition(title->getPosition());
  addChild(std::move(sparkle), 100);
  // Tilts about the x axis; the closing fade-in makes the title tappable again.
  title->runAction(fw::sequence(fw::rotateTo3D(0.5, {5, 0, 0}), fw::rotateTo3D(0.5, {0, 0, 0}),
                                fw::delayTime(0.5), fw::rotateTo3D(0.5, {-5, 0, 0}),
                                fw::rotateTo3D(0.5, {0, 0, 0}), fw::fadeIn(0)));
}

void MainScreen::pressSoundButton() {
  pulse(menuSoundButton);
  switchSound(menuSoundButton, "Plov_MS_Sound.png", "Plov_MS_Mute.png");
  // After the switch: silent when the sound has just gone off.
  buttonSound();
}

void MainScreen::update(float) {
  // A reward comes from one of two places: GetReward, or the flag raised in watch.
  if (FacebookAdHelper::GetReward()) {
    ISREWARDLOADED = true;
  } else if (!ISREWARDLOADED) {
    return;
  }
  // Cleared before the slot is checked, so one raised flag is used once, even when the reward is
  // ignored.
  ISREWARDLOADED = false;
  // No popup was opened on this screen: there is no patient the reward was meant for.
  if (pendingSlot < 1 || pendingSlot > 3) {
    fw::platform().log(fw::LogPriority::Warn, "fangwick",
                       "reward granted with no locked patient chosen; ignored");
    return;
  }
  // Only the message waits 0.5 s; the unlocking below happens at once.
  runAction(fw::sequence(fw::delayTime(0.5), fw::callFunc([] {
                           fw::platform().messageBox("You Have Unlocked New Level!",
                                                     "Congratulations");
                         })));
  const int i = pendingSlot - 1;
  // Hiding the badge opens the slot on this screen. The entry in LVLVIDCHK keeps the badge hidden
  // when buildPatientRow next deals this patient.
  patientLocks[i]->setVisible(false);
  const int n = patientPictures[i]->getTag();
  if (n >= 0 && n < static_cast<int>(std::size(LVLVIDCHK))) LVLVIDCHK[n] = true;
}

// Gives the screen's state as text by name; names it does not know go to the base class.
std::optional<std::string> MainScreen::memberValue(const std::string& member) const {
  if (member == "sceneName") return "MainScreen";
  if (member == "picked") return picked ? "1" : "0";
  if (member == "pendingSlot") return std::to_string(pendingSlot);
  if (member == "parentalGate") return isParentalGateShowing() ? "1" : "0";
  if (member == "slotPositions") {
    // Becomes one list of six numbers, x before y for each slot, with no comma in front.
    std::string out;
    for (const fw::Vec2 s : slotPositions) {
      if (!out.empty()) out += ',';
      out += fw::formatNumber(s.x) + "," + fw::formatNumber(s.y);
    }
    return out;
  }
  return fw::Layer::memberValue(member);
}
