/* Configuration for a small tool: settings from a property file, database
 * login information from a login file and the command line, and formulas
 * from the settings worked out by the expression evaluator.
 *
 *   config_demo [-dbuser name] [-dbpassword pw] [-dbname db] [-dbfile loginfile] settings
 */
#include <kelvoUtils.h>
#include <stdio.h>
#include <string.h>

static void help(int reason) {
  usage("%s [-dbuser name] [-dbpassword pw] [-dbname db] [-dbfile loginfile] settings",
        arg_getProgName());
}

/* Stands in for a database driver: refuses the database "archive". */
static char *connectTo(char *database, char *unused, char *user, char *password) {
  if (strcmp(database, "archive") == 0) return "connect: database archive is offline";
  printf("connected as %s to %s (password %s)\n", user, database, password[0] ? "given" : "empty");
  return NULL;
}

int main(int argc, char **argv) {
  static const char *const expressions[] = {"2+3*4",  "2^3^2",        "1/3*3",
                                            "-(2+3)", "(2>=3)?10:20", "log(1000)+ln(e)"};
  Properties props;
  const char *formula, *result;
  size_t i;

  if (arg_init(argc, argv, "dbuser,1 dbpassword,1 dbname,1 dbfile,1", "settings", help) <= 0)
    return 1;

  props = pty_create();
  pty_load(props, arg_getPos("settings", 1));
  printf("title:   %s\n", pty_getPropertyChecked(props, "title"));
  printf("owner:   %s\n",
         pty_getProperty(props, "owner") ? pty_getProperty(props, "owner") : "(not set)");

  /* The login file comes from -dbfile; -dbuser etc. override its fields. */
  rdbu_loginFunc(connectTo);
  printf("login:   user %s, database %s\n", rdbu_user(), rdbu_database());

  /* Formulas with variables taken from the settings. */
  eval_setVariable("r", pty_getPropertyChecked(props, "radius"));
  formula = pty_getPropertyChecked(props, "area");
  result = eval_assignEvaluate(formula);
  printf("area:    %s = %s\n", formula, result ? result : "(failed)");
  for (i = 0; i < sizeof expressions / sizeof expressions[0]; i++) {
    char expr[64];
    snprintf(expr, sizeof expr, "%s", expressions[i]);
    result = eval_evaluate(expr);
    printf("eval:    %-16s = %s\n", expressions[i], result ? result : "(failed)");
  }
  /* A condition compares two operands; arithmetic goes into variables first. */
  result = eval_assignEvaluate("set w = 3; set h = w + 1; set a = w * h; (a > 10) ? a : 0");
  printf("script:  set w = 3; set h = w + 1; set a = w * h; (a > 10) ? a : 0  ->  %s\n",
         result ? result : "(failed)");

  pty_destroy(props);
  return 0;
}
