#pragma once
// The report's two forms: one self-contained HTML page (inline CSS and SVG, no scripts, A4
// when printed) and a CSV table of the answers.
#include <ostream>
#include <vector>

#include "tools/kinetra-report/practice_stats.h"

namespace kinetra::report {

void WriteHtml(std::vector<StudentStats>& students, std::ostream& out);
void WriteCsv(const std::vector<StudentStats>& students, std::ostream& out);

}  // namespace kinetra::report
