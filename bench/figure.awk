# One figure of a bench: reads its value of each round, one a line, and
# prints the label, min, median and max and the unit. A goal named in the
# label ("goal <= 0.05", "goal < 50") that the median misses is marked
# "missed".
#
#   ... | awk -v label="ratio show / floor (goal <= 1.5)" -v unit="" -f bench/figure.awk
{ v[++n] = $1 }
END {
  if (n == 0) exit
  for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
  median = v[int((n + 1) / 2)]
  missed = ""
  if (match(label, /goal (<=|<) [0-9.]+/)) {
    split(substr(label, RSTART, RLENGTH), goal, " ")
    if (goal[2] == "<=" ? median + 0 > goal[3] + 0 : median + 0 >= goal[3] + 0) missed = "  missed"
  }
  printf "  %-60s %9s %9s %9s %s%s\n", label, v[1], median, v[n], unit, missed
}
