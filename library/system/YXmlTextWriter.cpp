#include "system/YXmlTextWriter.h"

#include "core/YCodec.h"
#include "core/YException.h"
#include "system/YStream.h"
#include "system/YTextWriter.h"
#include "system/YXmlEntities.h"
#include "system/YXmlNode.h"
#include "system/YZlibStream.h"

namespace {

constexpr int32_t CompressionQuality = 100;

bool HasContent(const YXmlNode& node) { return node.GetFirstSubItem() != nullptr || !node.GetValue().IsEmpty(); }

void AppendTabs(YString& line, int32_t count) {
  for (int32_t i = 0; i < count; ++i) line.Append(u'\t');
}

// "<", the name and every attribute as name="escaped value".
void AppendStartTag(YString& line, const YXmlNode& node, const YXmlEntityTable& table) {
  line.Append(u'<');
  line.Append(node.GetName().View());
  for (const YXmlAttribute* attribute = node.GetAttributes().GetFirst(); attribute; attribute = attribute->GetNext()) {
    line.Append(u' ');
    line.Append(attribute->GetName().GetName().View());
    line.Append("=\"");
    line.Append(table.Escape(attribute->GetValue().ToString()).View());
    line.Append(u'"');
  }
}

void AppendEndTag(YString& line, const YXmlNode& node) {
  line.Append("</");
  line.Append(node.GetName().View());
  line.Append(u'>');
}

// Visits an element and its subtree in document order without recursion:
// Open(node, depth) writes the start of an element and returns whether it
// needs an end tag; Close(node, depth) writes that end tag. The walk never
// leaves the subtree of `top`, even when top has siblings.
template <typename Layout>
void WalkElements(const YXmlNode& top, int32_t depth, Layout& layout) {
  const YXmlNode* node = &top;
  for (;;) {
    const bool open = layout.Open(*node, depth);
    if (node->GetFirstSubItem() != nullptr) {
      node = node->GetFirstSubItem();
      ++depth;
      continue;
    }
    if (open) layout.Close(*node, depth);
    while (node != &top && node->GetNext() == nullptr) {
      node = node->GetParent();
      --depth;
      layout.Close(*node, depth);
    }
    if (node == &top) return;
    node = node->GetNext();
  }
}

class IndentedLayout {
 public:
  IndentedLayout(YTextWriter& output, const YXmlEntityTable& table) : Output(output), Table(table) {}

  bool Open(const YXmlNode& node, int32_t depth) {
    const int32_t indent = Indent(depth);
    YString line;
    AppendTabs(line, indent);
    AppendStartTag(line, node, Table);
    if (!HasContent(node)) {
      line.Append("/>");
      Output.WriteLine(line);
      return false;
    }
    line.Append(u'>');
    Output.WriteLine(line);
    if (!node.GetValue().IsEmpty()) WriteValue(Table.Escape(node.GetValue().ToString()), indent + 1);
    return true;
  }

  void Close(const YXmlNode& node, int32_t depth) {
    YString line;
    AppendTabs(line, Indent(depth));
    AppendEndTag(line, node);
    Output.WriteLine(line);
  }

 private:
  static int32_t Indent(int32_t depth) { return depth < 0 ? 0 : (depth > MaxXmlIndent ? MaxXmlIndent : depth); }

  // The value in lines: a piece ends at the first space from XmlValueLineLength
  // characters on, and that space is not written.
  void WriteValue(const YString& text, int32_t indent) {
    const int32_t length = text.GetLength();
    int32_t p = 0;
    while (p < length) {
      YString line;
      AppendTabs(line, indent);
      int32_t end = length;
      if (length - p >= XmlValueLineLength) {
        for (int32_t s = p + XmlValueLineLength; s < length; ++s) {
          if (text[s] == u' ') {
            end = s;
            break;
          }
        }
      }
      line.Append(text.Mid(p, end - p).View());
      Output.WriteLine(line);
      p = end + 1;
    }
  }

  YTextWriter& Output;
  const YXmlEntityTable& Table;
};

class CompactLayout {
 public:
  CompactLayout(YTextWriter& output, const YXmlEntityTable& table) : Output(output), Table(table) {}

  bool Open(const YXmlNode& node, int32_t depth) {
    if (node.GetName().IsEmpty()) ThrowException(YString("XML entity cannot have empty name."));
    YString line;
    AppendStartTag(line, node, Table);
    if (!HasContent(node)) {
      line.Append("/>");
      Output.WriteText(line);
      EndLine(depth);
      return false;
    }
    line.Append(u'>');
    if (!node.GetValue().IsEmpty()) line.Append(Table.Escape(node.GetValue().ToString()).View());
    Output.WriteText(line);
    return true;
  }

  void Close(const YXmlNode& node, int32_t depth) {
    YString line;
    AppendEndTag(line, node);
    Output.WriteText(line);
    EndLine(depth);
  }

 private:
  // Only the root and its sub-items end a line.
  void EndLine(int32_t depth) {
    if (depth <= 1) Output.WriteLine(YString());
  }

  YTextWriter& Output;
  const YXmlEntityTable& Table;
};

}  // namespace

void WriteXmlElementIndented(const YXmlNode& node, YTextWriter& output, const YXmlEntityTable& table, int32_t depth) {
  IndentedLayout layout(output, table);
  WalkElements(node, depth, layout);
}

void WriteXmlElementCompact(const YXmlNode& node, YTextWriter& output, const YXmlEntityTable& table, int32_t depth) {
  CompactLayout layout(output, table);
  WalkElements(node, depth, layout);
}

void WriteXmlText(const YXmlNode& node, YStream& stream, bool compress, bool compact) {
  if (compress) {
    YZlibStream zlib;
    zlib.Open(&stream, true, CompressionQuality);
    WriteXmlText(node, zlib, false, true);
    zlib.Finish();
    zlib.Close();
    return;
  }
  YTextWriter writer(stream, *YCodec::Find(YString("utf-8")));
  try {
    writer.WriteHeader();
    writer.WriteLine(YString(XmlDeclaration));
    YXmlEntityTable table;
    table.BuildLookup();
    if (compact) {
      WriteXmlElementCompact(node, writer, table, 0);
    } else {
      WriteXmlElementIndented(node, writer, table, 0);
    }
  } catch (...) {
    // What was written so far still reaches the stream; a failure of that
    // last hand-over must not hide the first one.
    try {
      writer.Close();
    } catch (const YException&) {
    }
    throw;
  }
  writer.Close();
}
