#include "keyboard/KXKeyboard.h"

#include "common/CodePage.h"
#include "common/Messages.h"
#include "keyboard/DefaultKeyboard.h"
#include "keyboard/LayoutFile.h"
#include "platform/Fonts.h"
#include "platform/KeyboardHook.h"
#include "platform/PictureSettle.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {

QColor ToQColor(TColor c)
{
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// Shade of each finger zone. The right hand's middle, ring and little fingers
// (6, 7, 8) share the colours of the left hand's little, ring and middle
// fingers (1, 2, 3).
constexpr TColor ZoneShades[10] = {0x000000, 0x111100, 0x110000, 0x110011, 0x000011,
                                   0x001100, 0x111100, 0x110000, 0x110011, 0x001111};

constexpr TColor ZoneShade(int zone)
{
    return ZoneShades[zone < 0 || zone > 9 ? 0 : zone];
}

// The Shift keys, and the finger zones of the little fingers that hold them.
constexpr int LeftShiftKey = 42, RightShiftKey = 54;
constexpr int LeftLittleZone = 1, RightLittleZone = 8;
constexpr int AltGrKey = -56, ThumbZone = 9;

constexpr int LargeFontSize = 20;
constexpr int SmallFontSize = 12; // for keys whose built-in text is a word

// Up to this many keys to repaint are asked for one by one.
constexpr std::size_t SeparateUpdates = 4;

} // namespace

TKXKeyboard::TKXKeyboard(QWidget* owner, TKeyboardMode mode) : QWidget(owner), KeyboardMode(mode)
{
    KeyHint.OnChange = [this](const THintKeys& before) { HintChanged(before); };
    SetDefaultKeyboard();
    SetDefaultLayout();
    SetDefaultPalette();
    if (KeyboardMode == TKeyboardMode::Interactive) {
        Subscription =
            SubscribeKeys([this](std::uint32_t time, int scanCode, int virtualKey, bool down) {
                return CALLBACK_Keyboard(time, scanCode, virtualKey, down);
            });
        RefreshKeys();
    }
    setVisible(false);
}

TKXKeyboard::~TKXKeyboard()
{
    Subscription.reset();
    Clear();
}

TKXKeyboardButton* TKXKeyboard::FindButton(int scanCode) const
{
    for (const auto& button : ButtonList)
        if (button->ScanCode == scanCode)
            return button.get();
    return nullptr;
}

bool TKXKeyboard::CALLBACK_Keyboard(std::uint32_t time, int scanCode, int virtualKey, bool down)
{
    if (!Enabled || KeyboardMode != TKeyboardMode::Interactive)
        return true;
    std::uint8_t character = 0;
    TKXKeyboardButton* key = nullptr;
    bool repeat = false;
    // The repaints of this event and of what the receiver changes (the hint
    // moving on) go out together.
    Gathering = true;
    if (down)
        KeyHint.KeyDown();
    // Every key re-samples Shift, Ctrl, Alt, AltGr and Caps Lock; only the
    // keys whose look changed are repainted.
    for (const auto& button : ButtonList) {
        const bool hit = button->ScanCode == scanCode;
        if (hit) {
            key = button.get();
            repeat = down && button->Pressed;
            button->Pressed = down;
        }
        button->Refresh();
    }
    LastTyped = TTypedKey();
    if (down)
        character = TypeKey(key, scanCode, repeat);
    else if (key)
        character = key->GetChar();
    // Caps Lock, or a dead key now waiting, may have changed which keys the
    // next character needs.
    ApplyHintCharacter();
    bool pass = true;
    if (Enabled && OnKey)
        pass = OnKey(time, scanCode, virtualKey, character, down);
    Gathering = false;
    FlushInvalidKeys();
    return pass;
}

namespace {

// Keys that change the level of the next key: a dead key keeps waiting
// through them.
bool IsLevelKey(int scanCode)
{
    switch (scanCode) {
    case 42:  // left Shift
    case 54:  // right Shift
    case 58:  // Caps Lock
    case 29:  // left Ctrl
    case -29: // right Ctrl
    case 56:  // left Alt
    case -56: // right Alt (AltGr)
        return true;
    default:
        return false;
    }
}

} // namespace

std::uint8_t TKXKeyboard::TypeKey(TKXKeyboardButton* key, int scanCode, bool repeat)
{
    const std::uint8_t ch = key ? key->GetChar() : 0;
    if (WaitingDead) {
        if (key == WaitingDead && repeat) {
            LastTyped.DeadWaiting = true; // the dead key held down types nothing more
            return 0;
        }
        if (ch == 0) {
            // A command key drops the dead key; Shift and the like keep it.
            if (!IsLevelKey(scanCode))
                SetWaitingDead(nullptr, 0);
            return 0;
        }
        const std::uint8_t deadChar = WaitingChar;
        SetWaitingDead(nullptr, 0);
        if (const std::uint8_t composed = DeadKeyTables.Compose(deadChar, ch))
            return composed;
        LastTyped.Accent = deadChar; // typed as desktops do: the accent, then the key
        return ch;
    }
    if (ch != 0 && key->IsDead()) {
        SetWaitingDead(key, ch);
        LastTyped.DeadWaiting = true;
        return 0;
    }
    return ch;
}

void TKXKeyboard::SetWaitingDead(TKXKeyboardButton* key, std::uint8_t deadChar)
{
    if (WaitingDead) {
        WaitingDead->DeadWaiting = false;
        WaitingDead->Refresh();
    }
    WaitingDead = key;
    WaitingChar = deadChar;
    if (key) {
        key->DeadWaiting = true;
        key->Refresh();
    }
}

void TKXKeyboard::InvalidateKey(const QRect& rect)
{
    if (Gathering)
        InvalidKeys.push_back(rect);
    else
        update(rect);
}

void TKXKeyboard::FlushInvalidKeys()
{
    if (InvalidKeys.size() <= SeparateUpdates) {
        // A key and the lit keys: a request each costs no memory, a region
        // would.
        for (const QRect& rect : InvalidKeys)
            update(rect);
    } else {
        // One region for all of them: much cheaper than a repaint request per
        // key when Shift changes every caption. Keys of a row share top and
        // height, so sorted by top and left they form the bands of a region.
        std::sort(InvalidKeys.begin(), InvalidKeys.end(), [](const QRect& a, const QRect& b) {
            return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
        });
        bool banded = true;
        for (std::size_t i = 1; i < InvalidKeys.size() && banded; ++i) {
            const QRect& a = InvalidKeys[i - 1];
            const QRect& b = InvalidKeys[i];
            banded = a.top() == b.top() ? a.bottom() == b.bottom() && a.right() + 1 < b.left()
                                        : a.bottom() < b.top();
        }
        QRegion region;
        if (banded) {
            region.setRects(InvalidKeys.data(), static_cast<int>(InvalidKeys.size()));
        } else {
            for (const QRect& rect : InvalidKeys)
                region += rect;
        }
        update(region);
    }
    InvalidKeys.clear();
}

void TKXKeyboard::Clear()
{
    WaitingDead = nullptr;
    WaitingChar = 0;
    ButtonList.clear();
}

void TKXKeyboard::SetDefaultKeyboard()
{
    Clear();
    const double gap = KeyGap;
    int row = -1;
    double left = 0;
    for (const TDefaultKey& key : DefaultKeys()) {
        if (key.Row != row) {
            row = key.Row;
            left = 0;
        }
        auto button = std::make_unique<TKXKeyboardButton>(this);
        button->Left = static_cast<int>(left);
        button->Width = static_cast<int>(KeyUnit * key.WidthUnits);
        button->Top = static_cast<int>(key.Row * (KeyUnit * KeyHeightUnits + gap));
        button->Height = static_cast<int>(KeyUnit * KeyHeightUnits);
        button->Radius = DefaultKeyRadius;
        button->ScanCode = key.ScanCode;
        button->Zone = key.Zone;
        button->Home = key.Home;
        ButtonList.push_back(std::move(button));
        left += KeyUnit * key.WidthUnits + gap;
    }
    ResetSize();
}

void TKXKeyboard::SetDefaultLayout()
{
    const std::size_t cells = std::strlen(DefaultLayoutTypes);
    for (const auto& button : ButtonList) {
        // A key the built-in layout lacks (the ISO key) types and shows nothing.
        button->KeyType = ktSign;
        button->Caption.clear();
        button->Value = 0;
        button->ShiftValue = 0;
        for (const TDefaultKey& key : DefaultKeys()) {
            if (key.ScanCode != button->ScanCode)
                continue;
            const std::size_t cell =
                static_cast<std::size_t>(key.Row * DefaultLayoutColumns + key.Column);
            const char type = cell < cells ? DefaultLayoutTypes[cell] : ' ';
            button->KeyType = type == 'l' ? ktLetter : type == 'c' ? ktControl : ktSign;
            button->Caption = key.Caption;
            button->Value = key.Value;
            button->ShiftValue = key.ShiftValue;
        }
        button->AltGrValue = 0;
        button->AltGrShiftValue = 0;
        button->DeadLevels = 0;
        button->Font.Charset = CanvasCharset;
    }
    DeadKeyTables.Clear();
    AltGrLevels = false;
    SetWaitingDead(nullptr, 0);
    PrepareKeys();
}

void TKXKeyboard::SetDefaultPalette()
{
    BorderColor = 0x808080;
    BackgroundColor = 0xFFFFFF;
    for (const auto& button : ButtonList)
        ApplyPalette(*button);
    PrepareKeys();
}

void TKXKeyboard::ApplyPalette(TKXKeyboardButton& button)
{
    const TColor shade = ZoneShade(button.Zone);
    button.BorderColor = 0x808080 - 4 * shade;
    button.Color = 0xE2E2E2 - 3 * shade;
    button.Font.Name = TahomaFontName;
    button.Font.Color = DarkerColor(button.BorderColor, 40);
    button.Font.Size = button.GetText().size() > 1 ? SmallFontSize : LargeFontSize;
}

void TKXKeyboard::SetIsoKey(bool present)
{
    TKXKeyboardButton* shift = FindButton(LeftShiftScanCode);
    const auto iso = std::find_if(ButtonList.begin(), ButtonList.end(),
                                  [](const auto& b) { return b->ScanCode == IsoKeyScanCode; });
    if (!shift || present == (iso != ButtonList.end()))
        return;
    // The ISO key takes the right part of the left Shift key; the keys after
    // it keep their places.
    const int step = static_cast<int>(KeyUnit * IsoKeyWidthUnits + KeyGap);
    if (!present) {
        if (WaitingDead == iso->get())
            SetWaitingDead(nullptr, 0);
        ButtonList.erase(iso);
        shift->Width += step;
        return;
    }
    shift->Width -= step;
    auto button = std::make_unique<TKXKeyboardButton>(this);
    button->Left = shift->Left + shift->Width + static_cast<int>(KeyGap);
    button->Top = shift->Top;
    button->Width = static_cast<int>(KeyUnit * IsoKeyWidthUnits);
    button->Height = shift->Height;
    button->Radius = DefaultKeyRadius;
    button->ScanCode = IsoKeyScanCode;
    button->Zone = IsoKeyZone;
    button->Font.Charset = CanvasCharset;
    ApplyPalette(*button);
    const auto after = std::find_if(ButtonList.begin(), ButtonList.end(),
                                    [shift](const auto& b) { return b.get() == shift; });
    ButtonList.insert(after + 1, std::move(button));
}

void TKXKeyboard::PrepareKeys()
{
    for (const auto& button : ButtonList)
        button->PrepareText();
    BuildHintTable();
}

void TKXKeyboard::BuildHintTable()
{
    const auto* leftShift = FindButton(LeftShiftKey);
    const auto* rightShift = FindButton(RightShiftKey);
    int middle = 0; // of the key area, for keys of no hand's fingers
    for (const auto& button : ButtonList)
        middle = std::max(middle, button->Left + button->Width);
    middle /= 2;
    // The keys of a press of the key, with the Shift key of the other hand or
    // with right Alt (the right thumb); a press that needs both is not shown.
    const auto press = [&](const TKXKeyboardButton& button, bool withShift, bool withAltGr) {
        THintKeys keys{button.ScanCode, button.Zone, 0, 0};
        if (withAltGr && !withShift) {
            keys.Shift = AltGrKey;
            keys.ShiftZone = ThumbZone;
        } else if (withShift && !withAltGr) {
            const bool leftHand = button.Zone >= 1 && button.Zone <= 4 ? true
                                  : button.Zone >= 5 && button.Zone <= 8
                                      ? false
                                      : button.Left + button.Width / 2 < middle;
            if (const auto* shift = leftHand ? rightShift : leftShift) {
                keys.Shift = shift->ScanCode;
                keys.ShiftZone = leftHand ? RightLittleZone : LeftLittleZone;
            }
        } else if (withShift) {
            keys = THintKeys{};
        }
        return keys;
    };
    for (int capsLock = 0; capsLock < 2; ++capsLock) {
        auto& table = HintTables[capsLock];
        table.fill(THintKeys{});
        // Caps Lock turns the Shift state of letter keys round.
        const auto level = [&](const TKXKeyboardButton& button, bool withShift, bool withAltGr) {
            const bool shifted = withShift != (capsLock && button.KeyType == ktLetter);
            return (withAltGr ? klAltGr : klBase) | (shifted ? klShift : 0);
        };
        // A key that types the character without Shift wins over one that
        // types it with Shift, and both over AltGr; among keys of the same
        // kind, the first. A dead key types nothing by itself.
        for (int pass = 0; pass < 3; ++pass) {
            const bool withShift = pass == 1;
            const bool withAltGr = pass == 2;
            if (withAltGr && !AltGrLevels)
                break;
            for (const auto& button : ButtonList) {
                const int at = level(*button, withShift, withAltGr);
                const std::uint8_t ch = button->CharAt(at);
                if (ch == 0 || (button->DeadLevels & LevelBit(at)) || !table[ch].Empty())
                    continue;
                table[ch] = press(*button, withShift, withAltGr);
            }
        }
        // A dead key's own character and those it composes begin with the
        // dead key; once it waits, the hint moves on to the key it composes
        // with (ApplyHintCharacter).
        for (int pass = 0; pass < 3; ++pass) {
            const bool withShift = pass == 1;
            const bool withAltGr = pass == 2;
            for (const auto& button : ButtonList) {
                const int at = level(*button, withShift, withAltGr);
                if (!(button->DeadLevels & LevelBit(at)))
                    continue;
                const std::uint8_t dead = button->CharAt(at);
                const THintKeys keys = press(*button, withShift, withAltGr);
                const auto found = DeadKeyTables.All().find(dead);
                if (table[dead].Empty())
                    table[dead] = keys;
                if (found == DeadKeyTables.All().end())
                    continue;
                for (const auto& [base, composed] : found->second)
                    if (table[composed].Empty())
                        table[composed] = keys;
            }
        }
    }
    // The layout may have moved the expected character to other keys.
    ApplyHintCharacter();
}

void TKXKeyboard::SetHintCharacter(std::uint8_t character)
{
    HintCharacter = character;
    ApplyHintCharacter();
}

void TKXKeyboard::ApplyHintCharacter()
{
    const bool capsLock = KeyboardMode == TKeyboardMode::Interactive && IsCapsLockOn();
    // A dead key waiting: the key that completes the character.
    std::uint8_t character = HintCharacter;
    if (WaitingDead && character != 0)
        if (const std::uint8_t base = DeadKeyTables.BaseFor(WaitingChar, character))
            character = base;
    KeyHint.SetExpected(HintKeysFor(character, capsLock));
}

void TKXKeyboard::HintChanged(const THintKeys& before)
{
    const THintKeys& now = KeyHint.Lit();
    // A key that stays lit in the same colour keeps its look.
    if (before.Key != now.Key || before.Zone != now.Zone) {
        MarkHinted(before.Key, false, 0);
        MarkHinted(now.Key, true, now.Zone);
    }
    if (before.Shift != now.Shift || before.ShiftZone != now.ShiftZone) {
        MarkHinted(before.Shift, false, 0);
        MarkHinted(now.Shift, true, now.ShiftZone);
    }
    if (OnHintChange)
        OnHintChange();
}

void TKXKeyboard::MarkHinted(int scanCode, bool hinted, int zone)
{
    if (scanCode == 0)
        return;
    TKXKeyboardButton* button = FindButton(scanCode);
    if (!button || (button->Hinted == hinted && button->HintZone == zone))
        return;
    button->Hinted = hinted;
    button->HintZone = zone;
    if (isVisible())
        InvalidateKey(button->Rect());
}

TColor TKXKeyboard::HintColor(int zone)
{
    // Twice the zone's step away from the plain grey face; the grey keys of
    // no finger get darker instead.
    const TColor shade = ZoneShade(zone);
    return shade == 0 ? DarkerColor(0xE2E2E2, 20) : 0xE2E2E2 - 6 * shade;
}

TColor TKXKeyboard::HintBorderColor(int zone)
{
    return DarkerColor(0x808080 - 4 * ZoneShade(zone), 35);
}

void TKXKeyboard::RefreshKeys()
{
    if (KeyboardMode != TKeyboardMode::Interactive)
        return;
    for (const auto& button : ButtonList)
        button->UpdateState();
}

void TKXKeyboard::SetKeyColors(const std::map<int, TColor>& colors)
{
    SetDefaultPalette();
    for (const auto& button : ButtonList) {
        const auto found = colors.find(button->ScanCode);
        if (found != colors.end())
            button->Color = found->second;
    }
    update();
}

void TKXKeyboard::ResetSize()
{
    int right = 0;
    int bottom = 0;
    for (const auto& button : ButtonList) {
        right = std::max(right, button->Left + button->Width);
        bottom = std::max(bottom, button->Top + button->Height);
    }
    setFixedSize(2 * MarginX + right, 2 * MarginY + bottom);
}

bool TKXKeyboard::LoadLayout(const std::string& fileName)
{
    // The whole file is read first, so a file that fails leaves the keys as
    // they were.
    TLayoutFile file;
    // Characters the file gives as references or in UTF-8 become bytes of the
    // code page of the keys' character set.
    // Until a character set is given, the code page the file declares.
    const TLayoutFile::TResult result =
        file.Load(fileName, CharsetGiven ? CharsetToCodePage(CanvasCharset) : 0);
    if (result != TLayoutFile::lrOk) {
        LastError = file.ErrorText();
        if (result == TLayoutFile::lrBadEntry)
            ShowMessage(LastError);
        return false;
    }
    LastError.clear();
    const bool iso =
        std::any_of(file.Entries().begin(), file.Entries().end(),
                    [](const TLayoutEntry& e) { return e.ScanCode == IsoKeyScanCode; });
    SetIsoKey(iso);
    SetDefaultLayout();
    for (const TLayoutEntry& entry : file.Entries()) {
        for (const auto& button : ButtonList) {
            if (button->ScanCode != entry.ScanCode)
                continue;
            button->KeyType = entry.KeyType;
            button->Value = entry.Value;
            button->ShiftValue = entry.ShiftValue;
            button->AltGrValue = entry.AltGrValue;
            button->AltGrShiftValue = entry.AltGrShiftValue;
            button->DeadLevels = entry.DeadLevels;
            button->Caption = entry.Caption;
        }
    }
    DeadKeyTables = file.DeadKeys();
    AltGrLevels = std::any_of(ButtonList.begin(), ButtonList.end(), [](const auto& b) {
        return b->AltGrValue != 0 || b->AltGrShiftValue != 0;
    });
    PrepareKeys();
    update();
    return true;
}

void TKXKeyboard::SetCharset(int charset)
{
    CanvasCharset = charset;
    CharsetGiven = true;
    for (const auto& button : ButtonList)
        button->Font.Charset = charset;
    PrepareKeys();
    update();
}

bool TKXKeyboard::IsShiftPressed()
{
    return ::IsShiftPressed();
}

bool TKXKeyboard::IsCtrlPressed()
{
    return ::IsCtrlPressed();
}

bool TKXKeyboard::IsAltPressed()
{
    return ::IsAltPressed();
}

bool TKXKeyboard::IsCapsLockOn()
{
    return ::IsCapsLockOn();
}

bool TKXKeyboard::IsAltGrPressed()
{
    return ::IsAltGrPressed();
}

void TKXKeyboard::showEvent(QShowEvent* event)
{
    // Modifiers may have changed while the keyboard was hidden or disabled.
    RefreshKeys();
    QWidget::showEvent(event);
}

QRect TKXKeyboard::OpaqueInside() const
{
    // The frame's 2-pixel rim and corners of half the corner radius.
    const int inset = 4 + std::max(CornerRadius, 2) / 2;
    return QRect(inset, inset, width() - 2 * inset, height() - 2 * inset);
}

void TKXKeyboard::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRegion& area = event->region();
    if (!area.isEmpty())
        SettleAfterPaint(this, area.begin()->center());

    // Keys lie well inside the frame's rounded inner edge: a repaint of keys
    // alone fills their background plainly, which is what the frame's curves
    // leave there.
    if (OpaqueInside().contains(area.boundingRect())) {
        for (const QRect& rect : area)
            painter.fillRect(rect, ToQColor(BackgroundColor));
        for (const auto& button : ButtonList)
            if (area.intersects(button->Rect()))
                button->Draw(painter);
        return;
    }

    // The painter is clipped to the area: the frame costs only what shows.
    painter.setPen(ToQColor(BorderColor));
    painter.setBrush(ToQColor(BorderColor));
    painter.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), CornerRadius / 2.0,
                            CornerRadius / 2.0);
    painter.setPen(ToQColor(BackgroundColor));
    painter.setBrush(ToQColor(BackgroundColor));
    painter.drawRoundedRect(QRectF(2.5, 2.5, width() - 5, height() - 5), (CornerRadius - 2) / 2.0,
                            (CornerRadius - 2) / 2.0);

    for (const auto& button : ButtonList)
        if (area.intersects(button->Rect()))
            button->Draw(painter);
}
