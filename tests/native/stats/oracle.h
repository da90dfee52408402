// Reads the expected values that tests/oracles/stats_oracle.R computed with R.
#ifndef KELVO_TEST_STATS_ORACLE_H
#define KELVO_TEST_STATS_ORACLE_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kelvo_test {

// "key v1 v2 ..." records of tests/oracles/stats_expected.txt (or of
// another file of that format in tests/oracles).
class Oracle {
 public:
  static const Oracle &get(const std::string &file = "stats_expected.txt") {
    static std::map<std::string, Oracle> loaded;
    auto it = loaded.find(file);
    if (it == loaded.end())
      it = loaded.emplace(file, Oracle(std::string(KELVO_TEST_ORACLES) + "/" + file)).first;
    return it->second;
  }
  const std::vector<double> &operator[](const std::string &key) const {
    auto it = values_.find(key);
    if (it == values_.end()) {
      ADD_FAILURE() << "no oracle value " << key;
      static const std::vector<double> none;
      return none;
    }
    return it->second;
  }
  double one(const std::string &key) const {
    const std::vector<double> &v = (*this)[key];
    return v.empty() ? 0.0 : v[0];
  }

 private:
  explicit Oracle(const std::string &path) {
    std::ifstream in(path);
    if (!in) ADD_FAILURE() << "cannot read " << path;
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream fields(line);
      std::string key;
      fields >> key;
      std::vector<double> &v = values_[key];
      // strtod, unlike operator>>, reads subnormal numbers, inf and nan
      std::string word;
      while (fields >> word) v.push_back(std::strtod(word.c_str(), nullptr));
    }
  }
  std::map<std::string, std::vector<double>> values_;
};

// Row-pointer view of a row-major block, for the mv-style routines.
template <typename T>
struct RowMatrix {
  RowMatrix(int rows, int cols) : cols(cols), block(static_cast<size_t>(rows) * cols), rowsP(rows) {
    for (int i = 0; i < rows; i++) rowsP[i] = block.data() + static_cast<size_t>(i) * cols;
  }
  template <typename S>
  RowMatrix(int rows, int cols, const std::vector<S> &values) : RowMatrix(rows, cols) {
    for (size_t i = 0; i < block.size() && i < values.size(); i++)
      block[i] = static_cast<T>(values[i]);
  }
  T **rows() { return rowsP.data(); }
  T *operator[](int i) { return rowsP[i]; }
  int cols;
  std::vector<T> block;
  std::vector<T *> rowsP;
};

}  // namespace kelvo_test

#endif
