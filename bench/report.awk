# Turns scripts/bench.sh's figures ("ROWS NAME VALUE" lines) into the table it
# prints and, when json is set, the JSON file. Plain POSIX awk (Debian's mawk).

function grouped(n, s, out) {
  s = sprintf("%.0f", n)
  out = ""
  while (length(s) > 3) {
    out = "," substr(s, length(s) - 2) out
    s = substr(s, 1, length(s) - 3)
  }
  return s out
}

# The median of the n values in a[1..n] (a is sorted in place).
function median(a, n,    i, j, x) {
  for (i = 2; i <= n; i++) {
    x = a[i]
    for (j = i - 1; j >= 1 && a[j] > x; j--) {
      a[j + 1] = a[j]
    }
    a[j + 1] = x
  }
  return n == 0 ? 0 : a[int((n + 1) / 2)]
}

# The median over the rounds of figure key at this size.
function med(rows, key,    a, n, r) {
  n = 0
  for (r = 1; r <= rounds[rows]; r++) {
    if ((rows, r, key) in v) {
      a[++n] = v[rows, r, key]
    }
  }
  return median(a, n)
}

# The largest value of figure key over the rounds at this size.
function most(rows, key,    r, m) {
  m = 0
  for (r = 1; r <= rounds[rows]; r++) {
    if ((rows, r, key) in v && v[rows, r, key] > m) {
      m = v[rows, r, key]
    }
  }
  return m
}

# The median over the rounds of top / bottom, each round's figures set
# against each other: a ratio of two figures measured minutes apart, never
# a whole run apart.
function ratio(rows, top, bottom,    a, n, r) {
  n = 0
  for (r = 1; r <= rounds[rows]; r++) {
    if ((rows, r, top) in v && (rows, r, bottom) in v && v[rows, r, bottom] > 0) {
      a[++n] = v[rows, r, top] / v[rows, r, bottom]
    }
  }
  return median(a, n)
}

# What every timed command has: time, memory and the processor time of each
# process, into fig[].
function timedFigures(rows, name) {
  fig["seconds"] = med(rows, name "_seconds")
  fig["rows_per_s"] = rows / fig["seconds"]
  fig["mb_per_s"] = v[rows, 0, "data_bytes"] / 1e6 / fig["seconds"]
  fig["peak_rss_mb"] = most(rows, name "_peak_rss_kib") * 1024 / 1e6
  fig["cpu_quillfen"] = med(rows, name "_cpu_seconds")
  fig["cpu_firebird"] = med(rows, name "_firebird_server_cpu_seconds")
  fig["cpu_mariadb"] = med(rows, name "_mariadb_cpu_seconds")
}

# The derived figures of one transfer at one size, into fig[].
function transfer(rows, name, limitKey, literalKey) {
  timedFigures(rows, name)
  fig["limit_rows_per_s"] = med(rows, limitKey)
  fig["ratio_to_limit"] = ratio(rows, name "_rows_per_s", limitKey)
  fig["literal_rows_per_s"] = med(rows, literalKey)
  fig["ratio_to_literal"] = ratio(rows, name "_rows_per_s", literalKey)
}

# The same copy with the Firebird database behind a server, beside the copy
# of the file (fileName) at the same size, into fig[].
function serverTransfer(rows, name, fileName) {
  timedFigures(rows, name)
  fig["ratio_to_file"] = ratio(rows, name "_rows_per_s", fileName "_rows_per_s")
}

# A line of the processor-time table for the figures in fig[].
function cpuRow(rows, name,    busy) {
  busy = (fig["cpu_quillfen"] + fig["cpu_firebird"] + fig["cpu_mariadb"]) / fig["seconds"]
  cpuRows = cpuRows sprintf("%11s  %-24s %7.2f %9.2f %10.2f %8.2f %7.2f\n", grouped(rows), name,
                            fig["seconds"], fig["cpu_quillfen"], fig["cpu_firebird"],
                            fig["cpu_mariadb"], busy)
}

function cpuJson() {
  return sprintf("\"cpu_seconds\": {\"quillfen\": %.3f, \"firebird_server\": %.3f, " \
                 "\"mariadb\": %.3f}", fig["cpu_quillfen"], fig["cpu_firebird"],
                 fig["cpu_mariadb"])
}

function row(rows, name) {
  printf "%11s  %-24s %9s %7.1f %8.1f %12s %9.3f %10s %9.1f\n", grouped(rows), name,
         grouped(fig["rows_per_s"]), fig["mb_per_s"], fig["peak_rss_mb"],
         grouped(fig["limit_rows_per_s"]), fig["ratio_to_limit"],
         grouped(fig["literal_rows_per_s"]), fig["ratio_to_literal"]
}

# The server's limits are not measured, so those columns stay empty.
function serverRow(rows, name) {
  printf "%11s  %-24s %9s %7.1f %8.1f %12s %9s %10s %9s %8.3f\n", grouped(rows), name,
         grouped(fig["rows_per_s"]), fig["mb_per_s"], fig["peak_rss_mb"], "-", "-", "-", "-",
         fig["ratio_to_file"]
}

# A copy or comparison of the same rows timed beside another (base), into
# fig[]: how much longer it takes.
function beside(rows, name, base) {
  timedFigures(rows, name)
  fig["base_seconds"] = med(rows, base "_seconds")
  fig["ratio"] = ratio(rows, name "_seconds", base "_seconds")
}

function besideJsonObject(name, baseKey) {
  return sprintf("\"%s\": {\"rows_per_s\": %.1f, \"seconds\": %.4f, \"%s\": %.4f, " \
                 "\"ratio_to_%s\": %.4f, \"peak_rss_mb\": %.1f}",
                 name, fig["rows_per_s"], fig["seconds"], baseKey "_seconds", fig["base_seconds"],
                 baseKey, fig["ratio"], fig["peak_rss_mb"])
}

function jsonObject(name) {
  return sprintf("\"%s\": {\"rows_per_s\": %.1f, \"limit_rows_per_s\": %.1f, " \
                 "\"ratio_to_limit\": %.4f, \"literal_rows_per_s\": %.1f, " \
                 "\"ratio_to_literal\": %.4f, \"peak_rss_mb\": %.1f, %s}",
                 name, fig["rows_per_s"], fig["limit_rows_per_s"], fig["ratio_to_limit"],
                 fig["literal_rows_per_s"], fig["ratio_to_literal"], fig["peak_rss_mb"], cpuJson())
}

function serverJsonObject(name) {
  return sprintf("\"%s\": {\"rows_per_s\": %.1f, \"ratio_to_file\": %.4f, " \
                 "\"peak_rss_mb\": %.1f, %s}",
                 name, fig["rows_per_s"], fig["ratio_to_file"], fig["peak_rss_mb"], cpuJson())
}

{
  if (!(($1) in seen)) {
    seen[$1] = 1
    order[++sizes] = $1
  }
  v[$1, $2, $3] = $4
  if ($2 > rounds[$1]) {
    rounds[$1] = $2
  }
  # Each round's rows per second, to set against the limits round by round.
  if ($3 ~ /_seconds$/ && $3 !~ /cpu_seconds$/ && $4 > 0) {
    v[$1, $2, substr($3, 1, length($3) - 8) "_rows_per_s"] = $1 / $4
  }
}

END {
  printf "\n%11s  %-24s %9s %7s %8s %12s %9s %10s %9s %8s\n", "rows", "transfer", "rows/s",
         "MB/s", "RSS MB", "limit rows/s", "of limit", "literal/s", "x literal", "of file"
  out = "{\"runs\": ["
  for (i = 1; i <= sizes; i++) {
    rows = order[i]
    transfer(rows, "mysql_to_firebird", "firebird_prepared_rows_per_s",
             "firebird_literal_rows_per_s")
    row(rows, "mysql_to_firebird")
    cpuRow(rows, "mysql_to_firebird")
    toFirebird = jsonObject("mysql_to_firebird")
    serverTransfer(rows, "mysql_to_firebird_server", "mysql_to_firebird")
    serverRow(rows, "mysql_to_firebird_server")
    cpuRow(rows, "mysql_to_firebird_server")
    toServer = serverJsonObject("mysql_to_firebird_server")
    transfer(rows, "firebird_to_mysql", "mysql_load_rows_per_s", "mysql_literal_rows_per_s")
    row(rows, "firebird_to_mysql")
    cpuRow(rows, "firebird_to_mysql")
    toMySql = jsonObject("firebird_to_mysql")
    serverTransfer(rows, "firebird_server_to_mysql", "firebird_to_mysql")
    serverRow(rows, "firebird_server_to_mysql")
    cpuRow(rows, "firebird_server_to_mysql")
    fromServer = serverJsonObject("firebird_server_to_mysql")
    extra[1] = "mysql_to_firebird_full"; base[1] = "mysql_to_firebird_keyed"; key[1] = "columns"
    extra[2] = "firebird_to_mysql_full"; base[2] = "firebird_to_mysql_keyed"; key[2] = "columns"
    extra[3] = "compare_keyed"; base[3] = "mysql_to_firebird_keyed"; key[3] = "copy"
    extra[4] = "compare_digest"; base[4] = "mysql_to_firebird"; key[4] = "copy"
    more = ""
    for (e = 1; e <= 4; e++) {
      if (!((rows, 1, extra[e] "_seconds") in v)) {
        continue
      }
      beside(rows, extra[e], base[e])
      laterRows[i, e] = sprintf("%11s  %-24s %9s %8.3f %8.1f   x%-6.3f %s", grouped(rows),
                                extra[e], grouped(fig["rows_per_s"]), fig["seconds"],
                                fig["peak_rss_mb"], fig["ratio"], base[e])
      more = more ",\n   " besideJsonObject(extra[e], key[e])
    }
    out = out (i > 1 ? ",\n  " : "\n  ") "{\"rows\": " rows ", \"rounds\": " rounds[rows] \
          ",\n   " toFirebird ",\n   " \
          toMySql ",\n   " toServer ",\n   " fromServer more "}"
  }
  printf "\n%11s  %-24s %9s %8s %8s   %-7s %s\n", "rows", "keyed tables", "rows/s", "seconds",
         "RSS MB", "ratio", "to"
  for (i = 1; i <= sizes; i++) {
    for (e = 1; e <= 4; e++) {
      if ((i, e) in laterRows) {
        print laterRows[i, e]
      }
    }
  }
  printf "\n%11s  %-24s %7s %9s %10s %8s %7s\n", "rows", "processor time (s)", "wall",
         "quillfen", "Firebird", "MariaDB", "cores"
  printf "%s", cpuRows
  out = out "\n]}"
  print ""
  print "rows/s and MB/s: the whole `quillfen copy` process; MB: 10^6 bytes of the rows' values"
  print "limit: Firebird prepared INSERT in one transaction / MariaDB LOAD DATA LOCAL INFILE"
  print "literal: one literal INSERT and one commit per row, on the target's server"
  print "server: the same copies through a Firebird server on 127.0.0.1 serving a copy of the file"
  print "of file: a server copy's rows/s divided by the same copy's with the file opened directly"
  print "keyed tables: the same rows with a primary key and an index; *_full: copy --schema=full,"
  print "  its time over the columns-only copy of that table (*_keyed); compare_keyed: quillfen"
  print "  compare merging along the key, over the copy of that table; compare_digest: quillfen"
  print "  compare of the table without a key (counts and digests), over its copy"
  print "each figure: the median over the rounds; ratios are taken round by round (a copy against"
  print "  the limits of its own round), then their median; RSS: the largest"
  print "processor time: used by the quillfen process, the Firebird server's process and MariaDB's"
  print "  while the copy ran (the server is idle when the file is opened directly); cores: their"
  print "  sum over the wall time, out of the machine's " ncores
  if (json != "") {
    print out > json
    close(json)
    print "figures written to " json
  }
}
