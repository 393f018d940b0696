#pragma once
// Drawn interface elements: images (sprite, colour, fill) and text labels. "Enabled" is the
// component's own enabled flag; a disabled element is not drawn and takes no pointer.

#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/ui/texture.h"

namespace lr {

enum class ImageType { Simple, Filled };
const EnumDesc& describeEnum(ImageType*);
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
const EnumDesc& describeEnum(FillMethod*);

class Image : public Component {
  LR_COMPONENT(Image)
  std::string SpriteName;  // see Sprite::get; empty: a plain rectangle in Colour
  Color Colour = Color::white();
  ImageType Type = ImageType::Simple;
  FillMethod Fill = FillMethod::Horizontal;
  int FillOrigin = 0;  // which edge or corner the fill starts from (0: left / bottom)
  bool FillClockwise = true;
  float FillAmount = 1;
  bool PreserveAspect = false;
  bool RaycastTarget = true;

  static void describe(TypeBuilder<Image>& t) {
    t.field("Sprite", &Image::SpriteName);
    t.field("Color", &Image::Colour);
    t.field("Type", &Image::Type);
    t.field("FillMethod", &Image::Fill);
    t.field("FillOrigin", &Image::FillOrigin);
    t.field("FillClockwise", &Image::FillClockwise);
    t.field("FillAmount", &Image::FillAmount);
    t.field("PreserveAspect", &Image::PreserveAspect);
    t.field("RaycastTarget", &Image::RaycastTarget);
  }

  // Always within 0..1 (an authored value outside is read clamped; NaN reads 0).
  float fillAmount() const;
  void setFillAmount(float amount);

  // The sprite shown: one set from code, else the one SpriteName names; nullptr for none.
  std::shared_ptr<const Sprite> sprite() const;
  void setSprite(std::shared_ptr<const Sprite> sprite);
  void setSprite(std::string spec);

  Color color() const { return Colour; }
  void setColor(Color c) { Colour = c; }

 private:
  std::shared_ptr<const Sprite> runtimeSprite_;
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
const EnumDesc& describeEnum(TextAnchor*);

class Text : public Component {
  LR_COMPONENT(Text)
  std::string Value;  // authored as "Text"
  Color Colour = Color::black();
  int FontSize = 24;  // reference pixels
  TextAnchor Alignment = TextAnchor::MiddleCenter;
  bool RaycastTarget = false;

  static void describe(TypeBuilder<Text>& t) {
    t.field("Text", &Text::Value);
    t.field("Color", &Text::Colour);
    t.field("FontSize", &Text::FontSize);
    t.field("Alignment", &Text::Alignment);
    t.field("RaycastTarget", &Text::RaycastTarget);
  }

  const std::string& text() const { return Value; }
  void setText(std::string text) { Value = std::move(text); }
  Color color() const { return Colour; }
  void setColor(Color c) { Colour = c; }
};

}  // namespace lr
