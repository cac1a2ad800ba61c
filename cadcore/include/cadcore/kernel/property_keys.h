#pragma once
// The keys of the generic property interface (Dw_Object's get_ and set_
// slots): points from −1, reals from −100, integers from −200, strings from
// −300. A point getter also takes an index ≥ 0 for a vertex. Dw_Drawable
// answers the keys of every entity (the extents, the general attributes,
// the layer and line type, the note); each class adds the keys of its own
// members. A key a class does not answer is neutral: the origin, 0, null,
// and a setter changes nothing.
// clang-format off
enum Dw_Key : int {
  // Points.
  kKeyStart = -1,            // start point, first vertex
  kKeyEnd = -2,              // end point, last vertex
  kKeyCentre = -3,           // centre; the extents' centre for an entity without one
  kKeyMiddle = -4,           // middle point; the extents' centre for an entity without one
  kKeyInsertion = -6,        // a reference's insertion point, a picture's centre
  kKeyBoxLeftTop = -9,       // corners of the extents
  kKeyBoxRightBottom = -10,
  kKeyBoxLeftBottom = -13,
  kKeyBoxRightTop = -14,
  kKeyStartTangent = -15,
  kKeyEndTangent = -16,

  // Reals.
  kKeyLength = -100,         // length, circumference or perimeter
  kKeyArea = -101,
  kKeyAngle = -102,          // direction, sweep or turn, in radians (a hatch: degrees)
  kKeyRadius = -103,         // an ellipse's minor radius
  kKeyMajorRadius = -104,
  kKeyGlobalWidth = -105,    // a polyline's width
  kKeyScaleX = -106,
  kKeyScaleY = -107,
  kKeyScaleZ = -108,
  kKeyBoxWidth = -109,       // of the extents, or a picture's own size
  kKeyBoxHeight = -110,
  kKeyStartAngle = -120,
  kKeyEndAngle = -121,
  kKeyLineScale = -122,
  kKeyPatternScale = -123,   // of a hatch, or a group's first hatch member
  kKeyWidth = -124,          // the general width attribute
  kKeyPointSize = -125,

  // Integers.
  kKeyColour = -200,         // display colour, 0x00BBGGRR
  kKeyCount = -204,          // vertex count
  kKeyDisplayWidthRead = -205,  // the display width, read only
  kKeyBitmapHeight = -206,   // a picture's pixels
  kKeyBitmapWidth = -207,
  kKeyAlpha = -208,
  kKeyFitCount = -209,       // a spline's fit and control points
  kKeyControlCount = -210,
  kKeyDisplayWidth = -212,
  kKeyPointStyle = -213,
  kKeyTransparentCorner = -216,  // set: the colour of pixel (0, 0) becomes transparent
  kKeyShowFlag = -217,       // a reference's display flag
  kKeyPatternType = -218,    // a hatch pattern's kind number
  kKeyBackColour = -219,
  kKeyFrameInterval = -220,  // an animated picture's milliseconds per frame

  // Strings.
  kKeyFileName = -300,       // a picture's file
  kKeyLineTypeName = -304,
  kKeyLineTypeDescription = -305,
  kKeyNoText = -306,         // answers null rather than the note
  kKeyPatternName = -308,
  kKeyBlockName = -309,      // the block a reference shows
  kKeyLayerName = -310,
  kKeyNote = -311,           // every other string key also reads the note
  kKeyPatternText = -312,    // a hatch pattern's definition lines, ';' between them
  kKeyNoPattern = -313,      // a hatch answers null
};
// clang-format on
