# The company directory that crawls should leave, worked out the plain way
# from the rows they read, to hold the program's directory against:
#   - a read of a portal's contact page already read (under any keyword) is
#     that page's company;
#   - else a read with a name joins the first company whose read had the same
#     name and a number in common (telephone, mobile or fax, by its digits);
#   - else it is a new company;
#   - each field of a company is the last non-empty value read.
# Names are compared lower-cased without blanks; the sample portal's names
# hold no punctuation or full-width letters, so that is all the program's
# name key does to them. Its numbers are all Chinese, so comparing digits
# tells them apart as comparing E.164 forms does.
#
# Input: PORTAL TAB KEYWORD TAB CONTACT-ADDRESS TAB ROW, a row being the
# nine ";" fields of an autosave line, in the order the crawls read them.
# Output: the "|" list of the companies in first-seen order, CR LF; with
# -v stats=FILE also "companies", "sources" and "portal" lines as
# `directory stats` writes them (portals in input order) into FILE.
BEGIN { FS = "\t" }
NF != 4 { print "directory_merge.awk: bad line " NR > "/dev/stderr"; exit 2 }
{
  portal = $1; keyword = $2; address = $3; row = $4
  sub(/\r$/, "", row)
  if (split(row, f, ";") != 9) { print "directory_merge.awk: bad row " NR > "/dev/stderr"; exit 2 }

  page = portal SUBSEP address
  company = (page in by_page) ? by_page[page] : 0
  name = tolower(f[1])
  gsub(/[ \t]/, "", name)
  keys = 0
  for (i = 3; name != "" && i <= 5; i++) {
    digits = f[i]
    gsub(/[^0-9]/, "", digits)
    if (digits != "") key[++keys] = name SUBSEP digits
  }
  for (k = 1; company == 0 && k <= keys; k++) {
    if (key[k] in by_key) company = by_key[key[k]]
  }
  if (company == 0) {
    company = ++companies
    for (i = 1; i <= 9; i++) field[company, i] = ""
  }
  for (i = 1; i <= 9; i++) if (f[i] != "") field[company, i] = f[i]
  by_page[page] = company
  for (k = 1; k <= keys; k++) if (!(key[k] in by_key)) by_key[key[k]] = company

  if (!((page, keyword) in source)) { source[page, keyword] = 1; sources++ }
  if (!(portal in portal_companies)) portal_order[++portals] = portal
  if (!((portal, company) in portal_company)) {
    portal_company[portal, company] = 1
    portal_companies[portal]++
  }
}
END {
  for (c = 1; c <= companies; c++) {
    line = field[c, 1]
    for (i = 2; i <= 9; i++) line = line "|" field[c, i]
    printf "%s\r\n", line
  }
  if (stats != "") {
    printf "companies\t%d\nsources\t%d\n", companies, sources > stats
    for (p = 1; p <= portals; p++) {
      printf "portal\t%s\t%d\n", portal_order[p], portal_companies[portal_order[p]] > stats
    }
  }
}
