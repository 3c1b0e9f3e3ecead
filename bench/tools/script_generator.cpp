/*
 * Builds script source by appending one fixed 25-line section after another to a string, numbering
 * each from 0; the text is meant for compiling, as names like obj are used without being set.
 */
#include "tools/script_generator.h"

namespace kal::bench {

std::string LongScript(int lines) {
    std::string s;
    int written = 0;
    // Whole sections only, so the length rounds up to a multiple of 25: 20000 gives exactly 800
    // sections, 30 gives 50 lines, and zero or less an empty string.
    for (int k = 0; written < lines; ++k) {
        std::string n = std::to_string(k);
        s += "; section " + n + "\n";
        s += "Function step" + n + "(a, b, ...)\n";
        s += "  Local sum, text = 0, \"\"\n";
        s += "  For i = 1 To a Step 2\n";
        s += "    If i % 3 = 0 And b <> Nil Then\n";
        s += "      sum = sum + i * b - (i \\ 2) ^ 2\n";
        s += "    ElseIf i > 10 Or Not b Then\n";
        s += "      text = text .. \"#\" .. i\n";
        s += "    Else\n";
        s += "      sum = sum - ((i << 2) | (b & $FF))\n";
        s += "    EndIf\n";
        s += "  Next\n";
        s += "  Return sum, text, arg.n\n";
        s += "EndFunction\n";
        s += "t" + n + " = {1, 2, 3, name = \"n" + n + "\", [\"k\"] = {x = 1, y = 2}}\n";
        s += "For key, value In t" + n + "\n";
        s += "  total = total + step" + n + "(" + n + ", key)\n";
        s += "Next\n";
        s += "While count < " + n + "\n";
        s += "  count = count + 1\n";
        s += "  If count = 7 Then Break\n";
        s += "Wend\n";
        s += "obj:method(t" + n + ".k.x, \"text " + n + "\")\n";
        s += "Label mark" + n + "\n";
        s += "x, y = y, x\n";
        // Must match the number of newlines appended above, or the script's real length drifts
        // from the count.
        written += 25;
    }
    return s;
}

}  // namespace kal::bench
