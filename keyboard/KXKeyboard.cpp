#include "keyboard/KXKeyboard.h"

#include "common/CodePage.h"
#include "common/Messages.h"
#include "keyboard/DefaultKeyboard.h"
#include "keyboard/LayoutFile.h"
#include "platform/Fonts.h"
#include "platform/KeyboardHook.h"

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
    // The repaints of this event and of what the receiver changes (the hint
    // moving on) go out together.
    Gathering = true;
    if (down)
        KeyHint.KeyDown();
    // Every key re-samples Shift, Ctrl, Alt and Caps Lock; only the keys
    // whose look changed are repainted.
    for (const auto& button : ButtonList) {
        const bool hit = button->ScanCode == scanCode;
        if (hit)
            button->Pressed = down;
        button->Refresh();
        if (hit)
            character = button->GetChar();
    }
    // Caps Lock may have changed which keys the next character needs.
    ApplyHintCharacter();
    bool pass = true;
    if (Enabled && OnKey)
        pass = OnKey(time, scanCode, virtualKey, character, down);
    Gathering = false;
    FlushInvalidKeys();
    return pass;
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
        button->Font.Charset = CanvasCharset;
    }
    PrepareKeys();
}

void TKXKeyboard::SetDefaultPalette()
{
    BorderColor = 0x808080;
    BackgroundColor = 0xFFFFFF;
    for (const auto& button : ButtonList) {
        const TColor shade = ZoneShade(button->Zone);
        button->BorderColor = 0x808080 - 4 * shade;
        button->Color = 0xE2E2E2 - 3 * shade;
        button->Font.Name = TahomaFontName;
        button->Font.Color = DarkerColor(button->BorderColor, 40);
        button->Font.Size = button->GetText().size() > 1 ? SmallFontSize : LargeFontSize;
    }
    PrepareKeys();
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
    for (int capsLock = 0; capsLock < 2; ++capsLock) {
        auto& table = HintTables[capsLock];
        table.fill(THintKeys{});
        // A key that types the character without Shift wins over one that
        // types it with Shift; among keys of the same kind, the first.
        for (int pass = 0; pass < 2; ++pass) {
            const bool withShift = pass == 1;
            for (const auto& button : ButtonList) {
                // Caps Lock turns the Shift state of letter keys round.
                const bool shiftedChar = withShift != (capsLock && button->KeyType == ktLetter);
                const std::uint8_t ch = shiftedChar ? button->ShiftValue : button->Value;
                if (ch == 0 || !table[ch].Empty())
                    continue;
                THintKeys& keys = table[ch];
                keys.Key = button->ScanCode;
                keys.Zone = button->Zone;
                if (!withShift)
                    continue;
                // The Shift key of the other hand.
                const bool leftHand = button->Zone >= 1 && button->Zone <= 4 ? true
                                      : button->Zone >= 5 && button->Zone <= 8
                                          ? false
                                          : button->Left + button->Width / 2 < middle;
                const auto* shift = leftHand ? rightShift : leftShift;
                if (shift) {
                    keys.Shift = shift->ScanCode;
                    keys.ShiftZone = leftHand ? RightLittleZone : LeftLittleZone;
                }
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
    KeyHint.SetExpected(HintKeysFor(HintCharacter, capsLock));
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
    SetDefaultLayout();
    for (const TLayoutEntry& entry : file.Entries()) {
        for (const auto& button : ButtonList) {
            if (button->ScanCode != entry.ScanCode)
                continue;
            button->KeyType = entry.KeyType;
            button->Value = entry.Value;
            button->ShiftValue = entry.ShiftValue;
            button->Caption = entry.Caption;
        }
    }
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

void TKXKeyboard::showEvent(QShowEvent* event)
{
    // Modifiers may have changed while the keyboard was hidden or disabled.
    RefreshKeys();
    QWidget::showEvent(event);
}

void TKXKeyboard::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRegion& area = event->region();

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
