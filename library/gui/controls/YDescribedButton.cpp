#include "gui/controls/YDescribedButton.h"

#include "core/YLocker.h"

YDescribedButton::YDescribedButton(YControl* parent, const YString& name, const YString& title,
                                   const YString& description)
    : YButton(parent, name, YCaptionRef()) {
  YString markup("<p><b>");
  markup.Append(title.View());
  markup.Append(YTextView("</b><p>"));
  markup.Append(description.View());
  YCaptionRef made;
  made.Edit().SetFormattedText(markup);
  SetCaption(made);
  YLocker hold(&captionLock);
  caption.Edit().BlockAlignment = YCaption::BlockLeft;
}
