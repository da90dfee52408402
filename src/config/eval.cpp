// Expression evaluator: tokens, sign handling, a tree built by splitting
// token ranges at their loosest operator, and evaluation with every value
// carried as "%g" text.
#include "kelvoUtils/eval.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "frame/console.h"
#include "kelvoUtils/log.h"

namespace {

enum TokenType {
  kOperand = 1,  // before classification
  kNumber = 2,
  kVariable = 3,
  kOperator = 4,
  kFunction = 5,
  kParen = 6,
  kUnarySign = 7,  // m or p, until joined to the next token
  kParenSign = 8,  // M or P before a parenthesis
  kConditional = 9
};

struct Token {
  std::string text;
  int type;
};

enum Rule { kAddRule, kMulRule, kPowRule, kCondRule };

struct Node {
  Node() = default;
  Node(const Node &) = delete;
  Node &operator=(const Node &) = delete;
  // A long chain of operators makes a tree as deep as the chain: taken apart
  // without recursion.
  ~Node() {
    std::vector<std::unique_ptr<Node>> pending;
    takeChildren(pending);
    while (!pending.empty()) {
      std::unique_ptr<Node> n = std::move(pending.back());
      pending.pop_back();
      n->takeChildren(pending);
    }
  }
  void takeChildren(std::vector<std::unique_ptr<Node>> &to) {
    for (std::unique_ptr<Node> *c : {&left, &right, &thenBranch, &elseBranch})
      if (*c) to.push_back(std::move(*c));
  }

  int first, last;           // token range
  int depth;                 // parenthesised groups around the range
  Rule firstRule;            // the rules before it cannot split the range
  bool split = false;        // has an operator (else a leaf)
  bool conditional = false;  // comparison with then and else branches
  std::string op;
  std::unique_ptr<Node> left, right, thenBranch, elseBranch;
};

struct Variable {
  std::string name;
  std::string value;
  bool assigned;
};

// Deeper nesting of parenthesised groups (function arguments included) is
// refused. A chain of operators at one level is no nesting: a sum of any
// number of terms is fine.
const int kMaxDepth = 2000;

struct Evaluator {
  std::vector<Token> tokens;
  std::string buffer;              // the operand being gathered
  std::deque<Variable> variables;  // stable addresses: values are handed out
  bool haveVariables = false;
  std::vector<std::string> used;    // variable names of the current expression
  std::deque<std::string> results;  // computed values, stable until cleared
  std::unique_ptr<Node> root;
  std::vector<int> match;  // for each "(": index of its ")", or -1
  std::string script;      // eval_assignEvaluate's working copy
  int debug = 0;
};

Evaluator ev;

bool isText(int i, const char *text) { return ev.tokens[i].text == text; }
bool isOpen(int i) { return ev.tokens[i].type == kParen && isText(i, "("); }
bool isClose(int i) { return ev.tokens[i].type == kParen && isText(i, ")"); }
bool isSign(const Token &t) { return t.type == kOperator && (t.text == "+" || t.text == "-"); }
bool isOperand(const Token &t) {
  return t.type == kOperand || t.type == kNumber || t.type == kVariable;
}
bool isOperandOrFunction(const Token &t) { return isOperand(t) || t.type == kFunction; }

std::string rangeText(int first, int last) {
  std::string out;
  for (int i = first; i <= last; ++i) {
    if (i > first) out += ' ';
    out += ev.tokens[i].text;
  }
  return out;
}

void trace(const char *label, int first, int last) {
  if (ev.debug) kelvo::errPrintf("%s%s\n", label, rangeText(first, last).c_str());
}

// A sign put in front of a text; two minus signs cancel.
std::string withSign(char sign, const std::string &text) {
  if (sign != '-') return text;
  if (!text.empty() && text[0] == '-') return text.substr(1);
  if (!text.empty() && text[0] == '+') return "-" + text.substr(1);
  return "-" + text;
}

bool tokenize(const char *expr) {
  static const char *const functions[] = {"sin", "cos", "tan", "log", "exp"};
  ev.tokens.clear();
  ev.buffer.clear();
  auto flush = [](int type) {
    if (ev.buffer.empty()) return;
    ev.tokens.push_back({ev.buffer, type});
    ev.buffer.clear();
  };
  auto push = [](const std::string &text, int type) { ev.tokens.push_back({text, type}); };
  if (ev.debug) kelvo::errPrintf("-------------------\nTokenize: '%s'\n\n", expr);
  for (size_t i = 0; expr[i]; ++i) {
    char c = expr[i];
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '+' || c == '-') {
      bool exponent =
          i >= 2 && expr[i - 1] == 'e' &&
          (std::isdigit(static_cast<unsigned char>(expr[i - 2])) || expr[i - 2] == '.') &&
          std::isdigit(static_cast<unsigned char>(expr[i + 1]));
      if (exponent) {
        ev.buffer += c;
      } else {
        flush(kOperand);
        push(std::string(1, c), kOperator);
      }
      continue;
    }
    if (std::strchr("/*^%", c)) {
      flush(kOperand);
      push(std::string(1, c), kOperator);
      continue;
    }
    if (c == '(' || c == ')') {
      flush(kOperand);
      push(std::string(1, c), kParen);
      continue;
    }
    bool function = false;
    for (const char *name : functions)
      if (std::strncmp(expr + i, name, 3) == 0) {
        ev.buffer += name;
        i += 2;
        function = true;
        break;
      }
    if (!function && std::strncmp(expr + i, "ln", 2) == 0) {
      ev.buffer += "ln";
      i += 1;
      function = true;
    }
    if (function) {
      flush(kFunction);
      continue;
    }
    if (std::isdigit(u) || c == '.' || (c >= 'a' && c <= 'z') || c == '"') {
      ev.buffer += c;
      continue;
    }
    if (c == '?' || c == ':') {
      flush(kOperand);
      push(std::string(1, c), kConditional);
      continue;
    }
    if (std::strchr("<>!=", c)) {
      flush(kOperand);
      std::string op(1, c);
      if (expr[i + 1] == '=') op += expr[++i];
      push(op, kOperator);
      continue;
    }
    die("unexpected char %c", c);
    return false;
  }
  if (!ev.buffer.empty() && ev.buffer[0] == '"') {
    if (ev.buffer.size() < 2 || ev.buffer.back() != '"') {
      die("constant not endig with \": %s", ev.buffer.c_str());
      return false;
    }
    flush(kNumber);
  }
  flush(kOperand);
  return true;
}

// Decides for every lone + and - whether it is a two-sided operator or a
// sign of what follows, then joins the signs.
bool resolveSigns() {
  std::vector<Token> &t = ev.tokens;
  int n = static_cast<int>(t.size());
  for (int i = 0; i < n; ++i) {
    if (!isSign(t[i])) continue;
    bool minus = t[i].text == "-";
    if (i == n - 1) {
      die("expression cannot end in + or -");
      return false;
    }
    if (i == 0) {
      if (n > 2 && isOperand(t[1]) && t[2].text != "^") t[i] = {minus ? "m" : "p", kUnarySign};
      continue;
    }
    const Token &before = t[i - 1], &after = t[i + 1];
    if (after.type == kParen && after.text == "(") {
      if (before.type == kOperator) t[i] = {minus ? "M" : "P", kParenSign};
      continue;
    }
    // A function name counts like an operand after the sign, so that 2-sin(1)
    // subtracts.
    bool twoSided =
        (before.type == kParen && before.text == ")") ||
        (isOperand(before) && (isOperandOrFunction(after) ||
                               (isSign(after) && i + 2 < n && isOperandOrFunction(t[i + 2]))));
    if (!twoSided) t[i] = {minus ? "m" : "p", kUnarySign};
  }
  // Join from the right, so that a run of signs folds into the operand.
  std::vector<Token> joined;
  for (int i = n - 1; i >= 0; --i) {
    if (t[i].type == kUnarySign) {
      if (joined.empty() || !isOperandOrFunction(joined.back())) {
        die("eval_evaluate: sign without operand");
        return false;
      }
      joined.back().text = withSign(t[i].text == "m" ? '-' : '+', joined.back().text);
    } else if (t[i].type == kParenSign) {
      if (t[i].text == "M") {
        joined.push_back({"*", kOperator});
        joined.push_back({"-1", kOperand});
      }
    } else {
      joined.push_back(t[i]);
    }
  }
  t.assign(joined.rbegin(), joined.rend());
  if (ev.debug) {
    kelvo::errPrintf("Tokens processed\n");
    for (size_t i = 0; i < t.size(); ++i)
      kelvo::errPrintf("%d\t%s\t%d\n", static_cast<int>(i), t[i].text.c_str(), t[i].type);
    kelvo::errPrintf("\n");
  }
  return true;
}

// A number is what "%lg" reads from a text that starts (after a sign) with a
// digit or a point, so that names such as "info" or "nancy" stay variables.
bool readsAsNumber(const std::string &text) {
  const char *p = text.c_str();
  if (*p == '+' || *p == '-') ++p;
  bool digitFirst = std::isdigit(static_cast<unsigned char>(p[0])) ||
                    (p[0] == '.' && std::isdigit(static_cast<unsigned char>(p[1])));
  double value;
  return digitFirst && std::sscanf(text.c_str(), "%lg", &value) == 1;
}

void classify() {
  ev.used.clear();
  for (Token &t : ev.tokens) {
    if (t.type != kOperand) continue;
    if (t.text == "e" || t.text == "+e") {
      t = {"2.71828183", kNumber};
    } else if (t.text == "-e") {
      t = {"-2.71828183", kNumber};
    } else if (t.text == "pi" || t.text == "+pi") {
      t = {"3.14159265", kNumber};
    } else if (t.text == "-pi") {
      t = {"-3.14159265", kNumber};
    } else if (readsAsNumber(t.text)) {
      t.type = kNumber;
    } else if (t.text == "+" || t.text == "-") {
      t.type = kOperator;
    } else {
      t.type = kVariable;
      std::string name = (t.text[0] == '+' || t.text[0] == '-') ? t.text.substr(1) : t.text;
      bool known = false;
      for (const std::string &u : ev.used) known = known || u == name;
      if (!known) ev.used.push_back(name);
    }
  }
}

Variable *findVariable(const std::string &name) {
  for (Variable &v : ev.variables)
    if (v.name == name) return &v;
  return nullptr;
}

bool substituteVariables() {
  if (ev.debug) {
    kelvo::errPrintf("Assigned variables\n");
    for (const Variable &v : ev.variables)
      kelvo::errPrintf("%s = %s\n", v.name.c_str(),
                       v.assigned ? v.value.c_str() : "being evaluated");
    if (ev.variables.empty()) kelvo::errPrintf("none\n");
  }
  if (!ev.used.empty() && !ev.haveVariables) {
    die("variables occur in expression but no values assigned");
    return false;
  }
  for (const std::string &name : ev.used) {
    Variable *v = findVariable(name);
    if (!v || !v->assigned) {
      die("no value assigned to variable %s", name.c_str());
      return false;
    }
  }
  for (Token &t : ev.tokens) {
    if (t.type != kVariable) continue;
    char sign = (t.text[0] == '+' || t.text[0] == '-') ? t.text[0] : 0;
    const std::string &value = findVariable(sign ? t.text.substr(1) : t.text)->value;
    t.text = withSign(sign, value);
  }
  return true;
}

// ---- tree ----

void matchParentheses() {
  std::vector<int> open;
  ev.match.assign(ev.tokens.size(), -1);
  for (int i = 0; i < static_cast<int>(ev.tokens.size()); ++i) {
    if (isOpen(i)) open.push_back(i);
    if (isClose(i) && !open.empty()) {
      ev.match[open.back()] = i;
      open.pop_back();
    }
  }
}

// The token that closes the parenthesis opened at i, when it lies up to
// last; else -1.
int matchingClose(int i, int last) {
  int j = isOpen(i) ? ev.match[i] : -1;
  return j >= 0 && j <= last ? j : -1;
}

// True when it removed a pair.
bool stripParentheses(int &first, int &last) {
  bool stripped = false;
  while (last > first && isOpen(first) && matchingClose(first, last) == last) {
    ++first;
    --last;
    stripped = true;
  }
  return stripped;
}

// First token at parenthesis depth 0 (scanning forwards or backwards) that
// is of type and one of the texts; -1 when none. status becomes false on
// unbalanced parentheses.
int findAtTop(int first, int last, bool forwards, int type, const char *const *texts,
              bool &status) {
  int depth = 0;
  int step = forwards ? 1 : -1;
  for (int i = forwards ? first : last; forwards ? i <= last : i >= first; i += step) {
    bool opens = forwards ? isOpen(i) : isClose(i);
    bool closes = forwards ? isClose(i) : isOpen(i);
    if (opens) ++depth;
    if (closes && --depth < 0) break;
    if (depth != 0 || ev.tokens[i].type != type) continue;
    for (const char *const *t = texts; *t; ++t)
      if (isText(i, *t)) return i;
  }
  if (depth != 0) {
    die("unbalanced parentheses");
    status = false;
  }
  return -1;
}

// A part of the parent's range. A part at the parent's level has no
// operator of the rules before firstRule at its top level (the parent's scans
// for them found none); its enclosing parentheses, stripped when it is
// split, put it one level deeper.
std::unique_ptr<Node> child(const Node &parent, int first, int last, Rule firstRule,
                            int depth = -1) {
  std::unique_ptr<Node> n(new Node());
  n->first = first;
  n->last = last;
  n->depth = depth < 0 ? parent.depth : depth;
  n->firstRule = firstRule;
  return n;
}

bool splitBinary(Node &n, int at, Rule rule) {
  trace("in: ", n.first, n.last);
  trace("l:  ", n.first, at - 1);
  trace("r:  ", at + 1, n.last);
  n.split = true;
  n.op = ev.tokens[at].text;
  n.left = child(n, n.first, at - 1, rule);
  n.right = child(n, at + 1, n.last, rule);
  return true;
}

bool splitConditional(Node &n, int question, bool &status) {
  static const char *const colon[] = {":", nullptr};
  int condFirst = n.first, condLast = question - 1;
  int condDepth = stripParentheses(condFirst, condLast) ? n.depth + 1 : n.depth;
  int comparison = -1;
  for (int i = n.first; i < question && comparison < 0; ++i)
    if (ev.tokens[i].type == kOperator) comparison = i;
  if (comparison < 0) {
    die("no operator found in if part of ?: expression");
    status = false;
    return false;
  }
  int at = findAtTop(question + 1, n.last, true, kConditional, colon, status);
  if (!status) return false;
  if (at < 0) {
    die("missing : in ?: expression %s", rangeText(n.first, n.last).c_str());
    status = false;
    return false;
  }
  trace("in: ", n.first, n.last);
  trace("bl:  ", condFirst, comparison - 1);
  trace("br:  ", comparison + 1, condLast);
  trace("then:  ", question + 1, at - 1);
  trace("else:  ", at + 1, n.last);
  n.split = n.conditional = true;
  n.op = ev.tokens[comparison].text;
  n.left = child(n, condFirst, comparison - 1, kAddRule, condDepth);
  n.right = child(n, comparison + 1, condLast, kAddRule, condDepth);
  n.thenBranch = child(n, question + 1, at - 1, kCondRule);
  n.elseBranch = child(n, at + 1, n.last, kCondRule);
  return true;
}

// Tries the rule on a leaf whose enclosing parentheses are stripped; true
// when it split.
bool splitLeaf(Node &n, Rule rule, bool &status) {
  if (n.last <= n.first) return false;
  if (n.depth >= kMaxDepth) {
    die("eval_evaluate: expression nested too deeply");
    status = false;
    return false;
  }
  // name(...) where the parenthesis after the name closes at the end
  if (ev.tokens[n.first].type == kFunction && isOpen(n.first + 1) &&
      matchingClose(n.first + 1, n.last) == n.last) {
    trace("in: ", n.first, n.last);
    trace("branch:  ", n.first + 1, n.last);
    n.split = true;
    n.op = ev.tokens[n.first].text;
    n.left = child(n, n.first + 1, n.last, kAddRule);
    return true;
  }
  static const char *const add[] = {"+", "-", nullptr};
  static const char *const mul[] = {"*", "/", "%", nullptr};
  static const char *const pow[] = {"^", nullptr};
  static const char *const question[] = {"?", nullptr};
  int at;
  switch (rule) {
    case kAddRule:
      at = findAtTop(n.first, n.last, false, kOperator, add, status);
      break;
    case kMulRule:
      at = findAtTop(n.first, n.last, false, kOperator, mul, status);
      break;
    case kPowRule:
      at = findAtTop(n.first, n.last, true, kOperator, pow, status);
      break;
    default:
      at = findAtTop(n.first, n.last, true, kConditional, question, status);
      if (status && at >= 0) return splitConditional(n, at, status);
      return false;
  }
  return status && at >= 0 && splitBinary(n, at, rule);
}

void printTree(const Node *root) {
  struct Item {
    const Node *n;
    int level;
    const char *prefix;
  };
  std::vector<Item> pending = {{root, 0, ""}};
  while (!pending.empty()) {
    Item item = pending.back();
    pending.pop_back();
    const Node *n = item.n;
    kelvo::errPrintf("%*s%s%s\n", 2 * item.level, "", item.prefix,
                     n->split ? n->op.c_str() : rangeText(n->first, n->last).c_str());
    const Item children[] = {{n->elseBranch.get(), item.level + 1, "e:"},
                             {n->thenBranch.get(), item.level + 1, "t:"},
                             {n->right.get(), item.level + 1, ""},
                             {n->left.get(), item.level + 1, ""}};
    for (const Item &c : children)
      if (c.n) pending.push_back(c);
  }
}

// Every range is split by the loosest rule that finds its operator ("+-",
// then "*/", "^", "?"), until no range can be split; the ranges are taken
// one after the other, each with its parts right after it.
bool buildTree() {
  if (ev.debug) kelvo::errPrintf("Create tree\n");
  matchParentheses();
  ev.root = child(Node(), 0, static_cast<int>(ev.tokens.size()) - 1, kAddRule, 0);
  bool status = true;
  std::vector<Node *> pending = {ev.root.get()};
  while (!pending.empty()) {
    Node *n = pending.back();
    pending.pop_back();
    if (n->last > n->first && stripParentheses(n->first, n->last)) {
      n->depth++;
      n->firstRule = kAddRule;
    }
    for (int rule = n->firstRule; rule <= kCondRule && !n->split; ++rule) {
      splitLeaf(*n, static_cast<Rule>(rule), status);
      if (!status) return false;
    }
    for (Node *c : {n->elseBranch.get(), n->thenBranch.get(), n->right.get(), n->left.get()})
      if (c) pending.push_back(c);
  }
  if (ev.debug) {
    kelvo::errPrintf("\nTree:\n");
    printTree(ev.root.get());
  }
  return true;
}

// ---- evaluation ----

const char *keep(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", value);
  ev.results.push_back(text);
  return ev.results.back().c_str();
}

// The value of a leaf, or null after a message.
const char *leafValue(const Node *n) {
  if (n->last < n->first) {
    die("eval_evaluate: operand missing");
    return nullptr;
  }
  if (n->last > n->first) {
    die("eval_evaluate: cannot evaluate '%s'", rangeText(n->first, n->last).c_str());
    return nullptr;
  }
  return ev.tokens[n->first].text.c_str();
}

bool comparisonHolds(const std::string &op, const char *a, const char *b) {
  double x = std::atof(a), y = std::atof(b);
  if (op == ">") return x > y;
  if (op == ">=") return x >= y;
  if (op == "<") return x < y;
  if (op == "<=") return x <= y;
  if (op == "==") return x == y;
  if (op == "!=") return x != y;
  die("unexpected operator %s", op.c_str());
  return false;
}

const char *binaryValue(const std::string &op, const char *a, const char *b) {
  double x = a ? std::atof(a) : 0, y = std::atof(b), value = 0;
  if (op == "+")
    value = x + y;
  else if (op == "-")
    value = x - y;
  else if (op == "*")
    value = x * y;
  else if (op == "/")
    value = x / y;
  else if (op == "%")
    value = std::fmod(x, y);
  else if (op == "^")
    value = std::pow(x, y);
  else
    die("operation2:%s operation not defined", op.c_str());
  return keep(value);
}

const char *functionValue(const std::string &op, const char *a) {
  double x = std::atof(a), value = 0;
  // A function name may carry the sign put in front of it.
  std::string name = op;
  bool negate = !name.empty() && name[0] == '-';
  if (!name.empty() && (name[0] == '-' || name[0] == '+')) name.erase(0, 1);
  if (name == "log")
    value = std::log10(x);
  else if (name == "ln")
    value = std::log(x);
  else if (name == "exp")
    value = std::exp(x);
  else if (name == "sin")
    value = std::sin(x);
  else if (name == "cos")
    value = std::cos(x);
  else if (name == "tan")
    value = std::tan(x);
  else
    die("operation1:%s operation not defined", op.c_str());
  return keep(negate ? -value : value);
}

// Evaluates the tree without recursion, operands left to right; null after
// a message.
const char *evaluateTree(const Node *root) {
  struct Frame {
    const Node *n;
    int stage;      // operands done so far
    const char *a;  // the first operand's value
  };
  std::vector<Frame> frames = {{root, 0, nullptr}};
  const char *value = nullptr;  // of the last node finished
  while (!frames.empty()) {
    Frame &f = frames.back();
    const Node *n = f.n;
    if (!n->split) {
      value = leafValue(n);
      if (!value) return nullptr;
      frames.pop_back();
      continue;
    }
    const Node *next = nullptr;
    if (n->conditional) {
      if (f.stage == 0) {
        next = n->left.get();
      } else if (f.stage == 1) {
        f.a = value;
        next = n->right.get();
      } else if (f.stage == 2) {
        next = comparisonHolds(n->op, f.a, value) ? n->thenBranch.get() : n->elseBranch.get();
      }
    } else if (n->right) {
      // a leading + or - has nothing on its left
      bool leadingSign =
          !n->left->split && n->left->last < n->left->first && (n->op == "+" || n->op == "-");
      if (f.stage == 0 && !leadingSign) {
        next = n->left.get();
      } else if (f.stage <= 1) {
        f.a = f.stage == 1 ? value : nullptr;
        f.stage = 1;
        next = n->right.get();
      } else {
        value = binaryValue(n->op, f.a, value);
      }
    } else {
      if (f.stage == 0)
        next = n->left.get();
      else
        value = functionValue(n->op, value);
    }
    if (!next) {
      frames.pop_back();
      continue;
    }
    f.stage++;
    frames.push_back({next, 0, nullptr});  // f is invalid from here
  }
  return value;
}

char *evaluate(char *expr) {
  if (!expr) {
    die("eval_evaluate: null expression");
    return nullptr;
  }
  if (expr[0] == '"') {
    size_t length = std::strlen(expr);
    if (length < 2 || expr[length - 1] != '"') {
      die("expected \" at end of %s", expr);
      return nullptr;
    }
    expr[length - 1] = '\0';
    return expr + 1;
  }
  ev.root.reset();
  if (!tokenize(expr) || !resolveSigns()) return nullptr;
  if (ev.tokens.empty()) {
    die("eval_evaluate: empty expression");
    return nullptr;
  }
  classify();
  if (!substituteVariables() || !buildTree()) return nullptr;
  return const_cast<char *>(evaluateTree(ev.root.get()));
}

char *setVariable(const char *name, const char *expr) {
  if (!name || !expr) {
    die("eval_setVariable: null argument");
    return nullptr;
  }
  ev.haveVariables = true;
  Variable *v = findVariable(name);
  if (!v) {
    ev.variables.push_back({name, std::string(), false});
    v = &ev.variables.back();
  }
  std::vector<char> copy(expr, expr + std::strlen(expr) + 1);
  const char *value = evaluate(copy.data());
  if (!value) return nullptr;
  v->value = value;
  v->assigned = true;
  return &v->value[0];
}

char *assignEvaluate(const char *script) {
  if (!script) {
    die("eval_assignEvaluate: null script");
    return nullptr;
  }
  ev.script.clear();
  for (const char *p = script; *p; ++p)
    if (*p != ' ' && *p != '\n' && *p != '\t')
      ev.script += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  ev.results.clear();
  char *statement = &ev.script[0];
  while (statement) {
    char *end = std::strchr(statement, ';');
    if (end) *end = '\0';
    if (*statement) {
      if (std::strncmp(statement, "set", 3) != 0) return evaluate(statement);
      char *equals = std::strchr(statement, '=');
      if (!equals) {
        die("expected = in variable assignment: %s", statement);
        return nullptr;
      }
      std::string name(statement + 3, equals);
      if (!setVariable(name.c_str(), equals + 1)) return nullptr;
    }
    statement = end ? end + 1 : nullptr;
  }
  return nullptr;
}

}  // namespace

extern "C" {

char *eval_evaluate(char *expr) {
  try {
    return evaluate(expr);
  } catch (const std::bad_alloc &) {
    die("eval_evaluate: out of memory");
    return nullptr;
  }
}

char *eval_setVariable(const char *name, const char *expr) {
  try {
    return setVariable(name, expr);
  } catch (const std::bad_alloc &) {
    die("eval_setVariable: out of memory");
    return nullptr;
  }
}

char *eval_assignEvaluate(const char *script) {
  try {
    return assignEvaluate(script);
  } catch (const std::bad_alloc &) {
    die("eval_assignEvaluate: out of memory");
    return nullptr;
  }
}

void eval_setDebug(int flag) { ev.debug = flag; }

}  // extern "C"
