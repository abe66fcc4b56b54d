// The visit's text box: lines with their optional time stamps, highlighted mentions, reading back
// with the mouse wheel, and the chat line's input history.
#include <string>

#include "engine/common/src/base/log.h"
#include "engine/common/src/io/ioeve.h"
#include "engine/common/src/misc/dt.h"
#include "engine/frame/src/textbox.h"
#include "engine/gfx/src/txt/txtlib.h"
#include "zorbelix_client/client/src/client/client.h"
#include "zorbelix_client/client/src/client/client_layout.h"
#include "zorbelix_client/client/src/figures/zorbfigur.h"
#include "zorbelix_client/client/src/figures/zorbobj.h"
#include "zorbelix_client/client/src/login/chat_mention.h"
#include "zorbelix_client/client/src/login/chat_stamp.h"
#include "zorbelix_client/client/src/login/cominput.h"
#include "zorbelix_client/client/src/map/mainmap.h"
#include "zorbelix_client/client/src/menus/scrmenu_chat.h"
#include "zorbelix_client/client/src/menus/scrmenu_ctrl.h"
#include "zorbelix_client/client/src/zorbelix_effects.h"

void CLIENT::Show(const char* line) { ShowStyled(line, nullptr); }

// A null line does nothing. Unstyled lines go to AppendMessage with 1, styled ones to
// AppendStyled.
void CLIENT::ShowStyled(const char* line, const STRFMT* lineStyle) {
  if (!line) return;
  std::string stamped;
  if (timeStamps_) {
    DT now;
    now.DT_Now();
    int32_t hour = 0, minute = 0;
    now.DT_DecodeTime(&hour, &minute, nullptr, nullptr);
    stamped = CHATSTAMP_Stamped(line, hour, minute);
    // line now points into stamped, which lives until the function returns.
    line = stamped.c_str();
  }
  LOG_Printf(nullptr, LOG_DEBUG, "TEXTBOX: %s", line);
  // The line is logged before this check, so it is logged even without a text box.
  if (!box_) return;
  if (lineStyle) {
    box_->AppendStyled(line, lineStyle);
  } else {
    box_->AppendMessage(line, 1);
  }
}

void CLIENT::ShowText(int32_t number, const char* line) {
  const char* text = texts_ ? texts_->GetText(number) : nullptr;
  // A missing text shows an empty line. The optional extra line follows it as a separate line.
  Show(text ? text : "");
  if (line) Show(line);
}

void CLIENT::ShowChatLine(const char* line, int32_t sender) {
  // The own lines and the world's announcer never count as naming the own figure.
  const bool fromOther = ownFigure_ && sender != OwnId() && sender != ZORBOBJ_BROADCAST_ID;
  // A mention needs an own figure and another sender that is not the announcer. Example: a line
  // naming the own figure that comes from OwnId() is shown plainly and plays no sound.
  if (!fromOther || !CHATMENTION_Names(line, ownFigure_->Name())) return Show(line);
  LOG_Printf(nullptr, LOG_INFO, "ZorbelixClient: Mention from %d", sender);
  ShowStyled(line, mentionStyle_);
  PlaySound(ZORBELIX_FX_MENTION);
}

void CLIENT::RecallLine(bool older) {
  if (!input_) return;
  // Older gets the current input text. When the history returns null, the input stays as it is.
  const std::string* line = older ? history_.Older(input_->Text()) : history_.Newer();
  if (line) input_->SetText(line->c_str());
}

void CLIENT::OnWheel(const IOEVE* event) {
  // The wheel is ignored while a window is open, while the map loads, and when the pointer is not
  // over the chat text.
  if (!box_ || !menus_ || openWindow_ != CLIENT_WINDOW_NONE || map_->Loading()) return;
  if (!menus_->Chat() || !menus_->Chat()->OverText(static_cast<int16_t>(event->x), static_cast<int16_t>(event->y))) {
    return;
  }
  // Scrolls the box by the wheel's notches times CLIENT_WHEEL_LINES.
  box_->Scroll(static_cast<int16_t>(IOEVE_WheelNotches(event) * CLIENT_WHEEL_LINES));
}
