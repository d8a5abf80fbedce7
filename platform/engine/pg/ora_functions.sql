-- The server's side of the Oracle dialect: the functions translated SQL calls
-- where PostgreSQL has no exact Oracle equivalent of its own. All live in the
-- schema "QV_ORA" and are named ora_*; every call (also between them) names
-- the schema, so that nothing depends on a connection's search_path.
--
-- Errors are raised as Oracle's: SQLSTATE QV000 with the message
-- "ORA-nnnnn: text", which the session reads back as that Oracle error.
--
-- The session's NLS settings come from settings of the connection:
--   qv.nls_date_format        (default DD-MON-RR)
--   qv.nls_numeric_characters (decimal then group character, default .,)
--   qv.nls_date_language      (default AMERICAN)
-- USERENV values the translator does not fill itself from
--   qv.userenv_<name> (e.g. qv.userenv_terminal, qv.userenv_current_schema),
-- and, for the queries the server keeps (views, the engine's routines),
-- SYSDATE and USER from
--   qv.sysdate (YYYY-MM-DD HH24:MI:SS) and qv.user_name (else the server's);
-- the routines' failures asked for in tests from qv.routine_failures and the
-- package variables their getters read from qv.pkg.<schema.package.name>.
-- A statement's SYSDATE and USER are its binds otherwise.

CREATE SCHEMA IF NOT EXISTS "QV_ORA";
GRANT USAGE ON SCHEMA "QV_ORA" TO PUBLIC;

-- Volatile, so that the planner never folds a call in a branch not taken (and
-- no immutable function of the library calls another with constant arguments
-- that raises).
CREATE OR REPLACE FUNCTION "QV_ORA".ora_raise(code int, message text) RETURNS void
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  RAISE EXCEPTION USING ERRCODE = 'QV000', MESSAGE = 'ORA-' || lpad(code::text, 5, '0') || ': ' || message;
END $$;

-- The same, as a value of any type (for use inside expressions).
CREATE OR REPLACE FUNCTION "QV_ORA".ora_fail(code int, message text, sample anyelement) RETURNS anyelement
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  PERFORM "QV_ORA".ora_raise(code, message);
  RETURN sample;
END $$;

-- The failure a test asked of a stored routine (Database::SetRoutineFailure),
-- which every routine the engine keeps on the server checks first: the
-- session sends the database's failures as the setting qv.routine_failures,
-- a JSON object of routine names ("SCHEMA.PKG.NAME") and messages. A message
-- without its "ORA-nnnnn: " is ORA-20000, as on the embedded file.
CREATE OR REPLACE FUNCTION "QV_ORA".ora_routine_check(routine text) RETURNS void
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  failures text := current_setting('qv.routine_failures', true);
  message text;
BEGIN
  IF failures IS NULL OR failures = '' THEN RETURN; END IF;
  message := failures::jsonb ->> routine;
  IF message IS NULL THEN RETURN; END IF;
  IF message !~ '^ORA-[0-9]{5}:' THEN message := 'ORA-20000: ' || message; END IF;
  RAISE EXCEPTION USING ERRCODE = 'QV000', MESSAGE = message;
END $$;

-- ------------------------------------------------------------ NLS

CREATE OR REPLACE FUNCTION "QV_ORA".ora_setting(name text, fallback text) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT coalesce(nullif(current_setting(name, true), ''), fallback) $$;

-- The NLS parameters of a conversion's last argument over the session's:
-- (decimal, group, date language). Anything else is ORA-12702.
CREATE OR REPLACE FUNCTION "QV_ORA".ora_call_nls(parameter text, OUT dch text, OUT gch text, OUT lang text)
LANGUAGE plpgsql STABLE AS $$
DECLARE
  p text := coalesce(parameter, '');
  i int := 1;
  n int := length(p);
  start int;
  name text;
  value text;
  stop int;
BEGIN
  dch := substr("QV_ORA".ora_setting('qv.nls_numeric_characters', '.,'), 1, 1);
  gch := substr("QV_ORA".ora_setting('qv.nls_numeric_characters', '.,'), 2, 1);
  lang := upper("QV_ORA".ora_setting('qv.nls_date_language', 'AMERICAN'));
  IF parameter IS NULL THEN RETURN; END IF;
  LOOP
    WHILE i <= n AND substr(p, i, 1) ~ '\s' LOOP i := i + 1; END LOOP;
    EXIT WHEN i > n;
    start := i;
    WHILE i <= n AND substr(p, i, 1) ~ '[[:alnum:]_]' LOOP i := i + 1; END LOOP;
    name := upper(substr(p, start, i - start));
    WHILE i <= n AND substr(p, i, 1) ~ '\s' LOOP i := i + 1; END LOOP;
    IF name = '' OR i > n OR substr(p, i, 1) <> '=' THEN
      PERFORM "QV_ORA".ora_raise(12702, 'invalid NLS parameter string used in SQL function');
    END IF;
    i := i + 1;
    WHILE i <= n AND substr(p, i, 1) ~ '\s' LOOP i := i + 1; END LOOP;
    IF i <= n AND substr(p, i, 1) = '''' THEN
      stop := strpos(substr(p, i + 1), '''');
      IF stop = 0 THEN PERFORM "QV_ORA".ora_raise(12702, 'invalid NLS parameter string used in SQL function'); END IF;
      value := substr(p, i + 1, stop - 1);
      i := i + stop + 1;
    ELSE
      -- An unquoted value runs to the next parameter.
      stop := coalesce(nullif(position(' NLS_' IN upper(substr(p, i))), 0), n - i + 2);
      value := btrim(substr(p, i, stop - 1));
      i := i + stop - 1;
    END IF;
    IF name = 'NLS_NUMERIC_CHARACTERS' THEN
      IF length(value) <> 2 OR substr(value, 1, 1) = substr(value, 2, 1) OR value ~ '[0-9+-]' THEN
        PERFORM "QV_ORA".ora_raise(12702, 'invalid NLS parameter string used in SQL function');
      END IF;
      dch := substr(value, 1, 1);
      gch := substr(value, 2, 1);
    ELSIF name = 'NLS_DATE_LANGUAGE' THEN
      IF value = '' THEN PERFORM "QV_ORA".ora_raise(12702, 'invalid NLS parameter string used in SQL function'); END IF;
      lang := upper(value);
    ELSIF name NOT IN ('NLS_CURRENCY', 'NLS_ISO_CURRENCY', 'NLS_DUAL_CURRENCY', 'NLS_CALENDAR') THEN
      PERFORM "QV_ORA".ora_raise(12702, 'invalid NLS parameter string used in SQL function');
    END IF;
  END LOOP;
END $$;

CREATE OR REPLACE FUNCTION "QV_ORA".ora_portuguese(lang text) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$ SELECT position('PORTUGUESE' IN upper(lang)) > 0 OR upper(lang) = 'PTB' $$;

CREATE OR REPLACE FUNCTION "QV_ORA".ora_month_name(m int, lang text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN "QV_ORA".ora_portuguese(lang)
    THEN (ARRAY['JANEIRO','FEVEREIRO','MARÇO','ABRIL','MAIO','JUNHO','JULHO','AGOSTO','SETEMBRO','OUTUBRO','NOVEMBRO','DEZEMBRO'])[m]
    ELSE (ARRAY['JANUARY','FEBRUARY','MARCH','APRIL','MAY','JUNE','JULY','AUGUST','SEPTEMBER','OCTOBER','NOVEMBER','DECEMBER'])[m] END
$$;

-- dow 1 is Sunday.
CREATE OR REPLACE FUNCTION "QV_ORA".ora_day_name(dow int, lang text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN "QV_ORA".ora_portuguese(lang)
    THEN (ARRAY['DOMINGO','SEGUNDA-FEIRA','TERÇA-FEIRA','QUARTA-FEIRA','QUINTA-FEIRA','SEXTA-FEIRA','SÁBADO'])[dow]
    ELSE (ARRAY['SUNDAY','MONDAY','TUESDAY','WEDNESDAY','THURSDAY','FRIDAY','SATURDAY'])[dow] END
$$;

-- The case of a format element ("MON", "Mon", "mon") applied to a word.
CREATE OR REPLACE FUNCTION "QV_ORA".ora_apply_case(word text, element text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE
    WHEN length(element) >= 2 AND substr(element, 1, 1) <> lower(substr(element, 1, 1))
         AND substr(element, 2, 1) <> upper(substr(element, 2, 1))
      THEN upper(substr(word, 1, 1)) || lower(substr(word, 2))
    WHEN substr(element, 1, 1) <> upper(substr(element, 1, 1)) THEN lower(word)
    ELSE upper(word) END
$$;

-- ------------------------------------------------------------ numbers

-- Oracle's text of a number without a format model: no leading zero before
-- the decimal character, no trailing zeros, the session's decimal character.
CREATE OR REPLACE FUNCTION "QV_ORA".ora_num_text(x numeric, dch text DEFAULT NULL) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
  t text;
  d text := coalesce(dch, substr("QV_ORA".ora_setting('qv.nls_numeric_characters', '.,'), 1, 1));
BEGIN
  IF x IS NULL THEN RETURN NULL; END IF;
  IF x = 0 THEN RETURN '0'; END IF;
  t := trim_scale(x)::text;
  IF length(t) > 64 THEN
    -- Past 64 characters Oracle writes the number in scientific notation.
    t := upper(btrim(to_char(x, '9.99999999999999999999999999999999999EEEE')));
    t := regexp_replace(t, '0+E', 'E');
    t := replace(t, '.E', 'E');
  END IF;
  IF t LIKE '0.%' THEN t := substr(t, 2);
  ELSIF t LIKE '-0.%' THEN t := '-' || substr(t, 3);
  END IF;
  IF d <> '.' THEN t := replace(t, '.', d); END IF;
  RETURN t;
END $$;


-- NUMBER holds magnitudes below 1E126; the server's numeric holds far more,
-- so a computation that can leave NUMBER's range is checked where it ends.
-- In PL/pgSQL: the SQL form could never be inlined (it raises through a
-- volatile call), and a SQL function not inlined is parsed and planned again
-- in each transaction that calls it, some twenty times the check's own cost.
CREATE OR REPLACE FUNCTION "QV_ORA".ora_number_range(x numeric) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF abs(x) >= 1e126 THEN PERFORM "QV_ORA".ora_raise(1426, 'numeric overflow'); END IF;
  RETURN x;
END $$;

-- Text read as a number (Oracle's implicit conversion): blanks around, a sign,
-- digits with the session's decimal character, an exponent.
CREATE OR REPLACE FUNCTION "QV_ORA".ora_parse_number(s text, dch text) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  t text;
  v numeric;
BEGIN
  IF s IS NULL THEN RETURN NULL; END IF;
  -- Most texts bound where a number goes are plain digits, well inside the range.
  IF s ~ '^[0-9]{1,30}$' THEN RETURN s::numeric; END IF;
  t := btrim(s, E' \t\n\r');
  IF dch <> '.' THEN
    IF position('.' IN t) > 0 THEN PERFORM "QV_ORA".ora_raise(1722, 'invalid number'); END IF;
    t := replace(t, dch, '.');
  END IF;
  IF t !~ '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$' THEN
    PERFORM "QV_ORA".ora_raise(1722, 'invalid number');
  END IF;
  v := t::numeric;
  IF abs(v) >= 1e126 THEN PERFORM "QV_ORA".ora_raise(1426, 'numeric overflow'); END IF;
  RETURN v;
END $$;

CREATE OR REPLACE FUNCTION "QV_ORA".ora_to_number(x numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT x $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_to_number(x bigint) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT x::numeric $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_to_number(x int) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT x::numeric $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_to_number(x float8) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT x::numeric $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_to_number(x timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT "QV_ORA".ora_fail(932, 'inconsistent datatypes: expected NUMBER got DATE', 0::numeric) $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_to_number(x text) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT "QV_ORA".ora_parse_number(x, substr("QV_ORA".ora_setting('qv.nls_numeric_characters', '.,'), 1, 1))
$$;

-- TO_NUMBER(text, mask [, nls]): the mask's group characters, currency and a
-- trailing MI taken off, then the plain number.
CREATE OR REPLACE FUNCTION "QV_ORA".ora_to_number(x text, mask text, nls text DEFAULT NULL) RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
DECLARE
  s text := btrim(x);
  m text := upper(mask);
  n record;
BEGIN
  IF x IS NULL OR mask IS NULL THEN RETURN NULL; END IF;
  n := "QV_ORA".ora_call_nls(nls);
  IF m LIKE 'FM%' THEN m := substr(m, 3); END IF;
  IF position('G' IN m) > 0 THEN s := replace(s, n.gch, '');
  ELSIF position(',' IN m) > 0 THEN s := replace(s, ',', '');
  END IF;
  IF position('$' IN m) > 0 THEN s := replace(s, '$', ''); END IF;
  IF m LIKE '%MI' AND s LIKE '%-' THEN s := '-' || left(s, -1); END IF;
  IF position('.' IN m) > 0 THEN RETURN "QV_ORA".ora_parse_number(s, '.'); END IF;
  RETURN "QV_ORA".ora_parse_number(s, n.dch);
END $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_to_number(x numeric, mask text, nls text DEFAULT NULL) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT "QV_ORA".ora_to_number("QV_ORA".ora_num_text(x, '.'), mask, nls) $$;

-- Division: Oracle's quotient to 38 significant digits (PostgreSQL's own
-- keeps some 20).
CREATE OR REPLACE FUNCTION "QV_ORA".ora_div(a numeric, b numeric) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  q numeric;
  t text;
  e int;
BEGIN
  IF a IS NULL OR b IS NULL THEN RETURN NULL; END IF;
  IF b = 0 THEN PERFORM "QV_ORA".ora_raise(1476, 'divisor is equal to zero'); END IF;
  IF a = 0 THEN RETURN 0; END IF;
  -- a dividend of 80 decimals gives the quotient as many
  q := (a + 0.00000000000000000000000000000000000000000000000000000000000000000000000000000000) / b;
  IF q = 0 THEN RETURN 0; END IF;
  -- The quotient's decimal exponent, floor(log(abs(q))), counted from its
  -- digits: the logarithm of an 80-decimal number costs some twenty times
  -- the whole division (every division of a query's rows pays it).
  t := abs(q)::text;
  IF abs(q) >= 1 THEN
    e := position('.' IN t || '.') - 2;
  ELSE
    e := -(length(substring(t FROM '^0\.(0*)')) + 1);
  END IF;
  RETURN trim_scale(round(q, least(80, 37 - e)));
END $$;

CREATE OR REPLACE FUNCTION "QV_ORA".ora_mod(a numeric, b numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN b = 0 THEN a ELSE mod(a, b) END $$;

-- ROUND and TRUNC of numbers: half away from zero (numeric's own rounding);
-- places past +-200 give every value the same.
CREATE OR REPLACE FUNCTION "QV_ORA".ora_round(x numeric, places numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT trim_scale(round(x, greatest(-200, least(200, trunc(places)))::int)) $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_trunc(x numeric, places numeric DEFAULT 0) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT trim_scale(trunc(x, greatest(-200, least(200, trunc(places)))::int)) $$;

CREATE OR REPLACE FUNCTION "QV_ORA".ora_power(x numeric, y numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE
    WHEN x < 0 AND y <> trunc(y) THEN "QV_ORA".ora_fail(1428, 'argument ''' || "QV_ORA".ora_num_text(x) || ''' is out of range', 0::numeric)
    WHEN x = 0 AND y < 0 THEN "QV_ORA".ora_fail(1428, 'argument ''' || "QV_ORA".ora_num_text(y) || ''' is out of range', 0::numeric)
    ELSE "QV_ORA".ora_number_range(trim_scale(power(x, y))) END
$$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_sqrt(x numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN x < 0 THEN "QV_ORA".ora_fail(1428, 'argument ''' || "QV_ORA".ora_num_text(x) || ''' is out of range', 0::numeric)
    ELSE trim_scale(sqrt(x)) END
$$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_ln(x numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN x <= 0 THEN "QV_ORA".ora_fail(1428, 'argument ''' || "QV_ORA".ora_num_text(x) || ''' is out of range', 0::numeric)
    ELSE ln(x) END
$$;

-- Number format models, as the engine reads them on the file too: FM, a
-- leading or trailing S, a trailing MI, $, EEEE, and the digits' body (9 0 ,
-- . G D, or 0 and X for hexadecimal), each digit from the exact value,
-- rounded half away from zero at the model's last decimal.
CREATE OR REPLACE FUNCTION "QV_ORA".ora_format_number(x numeric, mask text, dch text, gch text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  m text := upper(mask);
  fm boolean := false;
  lead_s boolean := false;
  trail_s boolean := false;
  trail_mi boolean := false;
  dollar boolean := false;
  eeee boolean := false;
  neg boolean;
  pt int;
  int_mask text;
  dec_mask text;
  decimals int;
  int_slots int;
  r numeric;
  t text;
  ip text;
  dp text;
  o text := '';
  c text;
  el text;
  di int;
  first_zero int;
  keep int;
  slot int;
  e int;
BEGIN
  IF x IS NULL OR mask IS NULL THEN RETURN NULL; END IF;
  IF m LIKE 'FM%' THEN fm := true; m := substr(m, 3); END IF;
  IF m LIKE 'S%' THEN lead_s := true; m := substr(m, 2);
  ELSIF m LIKE '%S' THEN trail_s := true; m := left(m, -1);
  ELSIF m LIKE '%MI' THEN trail_mi := true; m := left(m, -2);
  END IF;
  IF m LIKE '%EEEE' THEN eeee := true; m := left(m, -4); END IF;
  IF length(m) - length(replace(m, '$', '')) > 1 THEN PERFORM "QV_ORA".ora_raise(1481, 'invalid number format model'); END IF;
  IF position('$' IN m) > 0 THEN dollar := true; m := replace(m, '$', ''); END IF;
  FOR i IN 1..length(m) LOOP
    c := substr(m, i, 1);
    CONTINUE WHEN position(c IN '90,.DGX') > 0;
    -- Oracle's other elements, which the engine does not take
    FOREACH el IN ARRAY ARRAY['PR', 'RN', 'TM', 'B', 'C', 'L', 'U', 'V'] LOOP
      IF substr(m, i, length(el)) = el THEN
        PERFORM "QV_ORA".ora_raise(3001, 'unimplemented feature (number format element ' || el || ')');
      END IF;
    END LOOP;
    PERFORM "QV_ORA".ora_raise(1481, 'invalid number format model');
  END LOOP;
  IF length(m) - length(replace(replace(m, '.', ''), 'D', '')) > 1 THEN
    PERFORM "QV_ORA".ora_raise(1481, 'invalid number format model');
  END IF;
  pt := greatest(position('.' IN m), position('D' IN m));
  -- a group separator neither begins a model nor follows its decimal point
  IF m ~ '^[,G]' OR (pt > 0 AND substr(m, pt) ~ '[,G]') THEN PERFORM "QV_ORA".ora_raise(1481, 'invalid number format model'); END IF;
  IF position('X' IN m) > 0 THEN
    IF m !~ '^0*X+$' OR lead_s OR trail_s OR trail_mi OR dollar OR eeee THEN
      PERFORM "QV_ORA".ora_raise(1481, 'invalid number format model');
    END IF;
    r := round(x);
    -- X takes only 0 and positive values; a negative one is refused
    IF r < 0 THEN PERFORM "QV_ORA".ora_raise(1481, 'invalid number format model'); END IF;
    t := '';
    LOOP
      t := substr('0123456789ABCDEF', (r % 16)::int + 1, 1) || t;
      r := div(r, 16);
      EXIT WHEN r = 0;
    END LOOP;
    IF length(t) > length(m) THEN RETURN repeat('#', length(m) + 1); END IF;
    IF fm THEN RETURN t; END IF;
    RETURN CASE WHEN m LIKE '0%' THEN lpad(t, length(m), '0') ELSE lpad(t, length(m) + 1, ' ') END;
  END IF;
  IF m !~ '[09]' OR (eeee AND m ~ '[,G]') THEN PERFORM "QV_ORA".ora_raise(1481, 'invalid number format model'); END IF;
  int_mask := CASE WHEN pt > 0 THEN left(m, pt - 1) ELSE m END;
  dec_mask := CASE WHEN pt > 0 THEN substr(m, pt + 1) ELSE '' END;
  decimals := length(regexp_replace(dec_mask, '[^09]', '', 'g'));
  int_slots := length(regexp_replace(int_mask, '[^09]', '', 'g'));
  IF eeee THEN
    -- one digit, the model's decimals, an exponent of two digits at least
    e := 0;
    t := repeat('0', decimals + 1);
    IF x <> 0 THEN
      ip := split_part(trim_scale(abs(x))::text, '.', 1);
      e := CASE WHEN ip <> '0' THEN length(ip) - 1
                ELSE -(length(substring(split_part(trim_scale(abs(x))::text, '.', 2) FROM '^0*')) + 1) END;
      r := round(abs(x), decimals - e);
      -- (the power by its text: numeric's power() rounds a small one to 0)
      IF r >= ('1E' || (e + 1))::numeric THEN e := e + 1; r := round(abs(x), decimals - e); END IF;
      -- the rounded value's digits, as many as the model shows
      t := rpad(ltrim(replace(r::text, '.', ''), '0'), decimals + 1, '0');
      t := left(t, decimals + 1);
    END IF;
    o := substr(t, 1, 1) || CASE WHEN pt > 0 THEN CASE WHEN substr(m, pt, 1) = 'D' THEN dch ELSE '.' END ELSE '' END
         || substr(t, 2) || 'E' || CASE WHEN e < 0 THEN '-' ELSE '+' END || CASE WHEN abs(e) < 10 THEN '0' ELSE '' END
         || abs(e)::text;
    neg := x < 0;
  ELSE
    r := round(x, decimals);
    neg := r < 0;
    t := round(abs(x), decimals)::text;
    ip := split_part(t, '.', 1);
    dp := split_part(t, '.', 2);
    IF ip = '0' THEN ip := ''; END IF;
    -- a zero integer part prints where a 0 asks for it, or as the whole
    -- value of a model without decimals
    IF ip = '' AND int_slots > 0 AND decimals = 0 THEN ip := '0'; END IF;
    IF length(ip) > int_slots THEN RETURN repeat('#', length(m) + 1 + CASE WHEN dollar THEN 1 ELSE 0 END); END IF;
    IF fm THEN
      -- FM drops the trailing zeros that a 9 stands for; a 0 keeps its digit
      keep := length(dp);
      slot := length(dec_mask);
      WHILE keep > 0 AND slot > 0 AND substr(dec_mask, slot, 1) = '9' AND substr(dp, keep, 1) = '0' LOOP
        keep := keep - 1;
        slot := slot - 1;
      END LOOP;
      dp := left(dp, keep);
    END IF;
    di := length(ip);
    first_zero := position('0' IN int_mask);
    FOR i IN REVERSE length(int_mask)..1 LOOP
      c := substr(int_mask, i, 1);
      IF c IN (',', 'G') THEN
        IF di > 0 OR (first_zero > 0 AND i > first_zero) THEN o := CASE WHEN c = 'G' THEN gch ELSE ',' END || o;
        ELSIF NOT fm THEN o := ' ' || o;
        END IF;
      ELSIF di > 0 THEN
        o := substr(ip, di, 1) || o;
        di := di - 1;
      ELSIF c = '0' OR (first_zero > 0 AND i >= first_zero) THEN o := '0' || o;
      ELSIF NOT fm THEN o := ' ' || o;
      END IF;
    END LOOP;
    IF pt > 0 THEN o := o || CASE WHEN substr(m, pt, 1) = 'D' THEN dch ELSE '.' END || dp; END IF;
    IF dollar THEN o := regexp_replace(o, '^( *)', '\1$'); END IF;
  END IF;
  IF lead_s THEN o := regexp_replace(o, '^( *)', '\1' || CASE WHEN neg THEN '-' ELSE '+' END);
  ELSIF trail_s THEN o := o || CASE WHEN neg THEN '-' ELSE '+' END;
  ELSIF trail_mi THEN o := o || CASE WHEN neg THEN '-' ELSE ' ' END;
  ELSE o := regexp_replace(o, '^( *)', '\1' || CASE WHEN neg THEN '-' ELSE ' ' END);
  END IF;
  -- EEEE keeps room for a three-digit exponent: a blank more for two digits
  IF eeee AND abs(e) < 100 THEN o := ' ' || o; END IF;
  IF fm THEN o := btrim(o); END IF;
  RETURN nullif(o, '');
END $$;

-- ------------------------------------------------------------ dates

-- In PL/pgSQL, as ora_number_range and ora_date_add: a check that raises is
-- never written into the calling statement, and a SQL function that is not
-- is parsed and planned again by every statement that calls it.
CREATE OR REPLACE FUNCTION "QV_ORA".ora_year_check(d timestamp) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF d < TIMESTAMP '0001-01-01 00:00:00' OR d >= TIMESTAMP '10000-01-01 00:00:00' THEN
    PERFORM "QV_ORA".ora_raise(1841, '(full) year must be between -4713 and +9999, and not be 0');
  END IF;
  RETURN d;
END $$;

-- A date's elements of a mask, as Oracle reads it: (element as written,
-- upper-case element or NULL for a literal).
CREATE OR REPLACE FUNCTION "QV_ORA".ora_read_mask(mask text, OUT elems text[], OUT kinds text[])
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  -- The elements by their first letter, in the order they are tried (a
  -- longer one before a shorter it begins): only those of the letter at hand
  -- are tried, as a mask is read again for every value.
  known text[];
  up text := upper(mask);
  i int := 1;
  n int := length(mask);
  e text;
  stop int;
  matched boolean;
BEGIN
  elems := '{}';
  kinds := '{}';
  WHILE i <= n LOOP
    IF substr(mask, i, 1) = '"' THEN
      stop := strpos(substr(mask, i + 1), '"');
      IF stop = 0 THEN stop := n - i + 1; END IF;
      elems := elems || substr(mask, i + 1, stop - 1);
      kinds := kinds || NULL::text;
      i := i + stop + 1;
      CONTINUE;
    END IF;
    matched := false;
    known := CASE substr(up, i, 1)
      WHEN 'S' THEN ARRAY['SSSSS','SYYYY','SS'] WHEN 'M' THEN ARRAY['MONTH','MON','MM','MI']
      WHEN 'H' THEN ARRAY['HH24','HH12','HH'] WHEN 'Y' THEN ARRAY['YYYY','YYY','YY','Y']
      WHEN 'R' THEN ARRAY['RRRR','RR'] WHEN 'A' THEN ARRAY['A.M.','AM'] WHEN 'P' THEN ARRAY['P.M.','PM']
      WHEN 'D' THEN ARRAY['DAY','DDD','DD','DY','D'] WHEN 'F' THEN ARRAY['FF3','FF6','FF9','FM','FX','FF']
      WHEN 'W' THEN ARRAY['WW','W'] WHEN 'I' THEN ARRAY['IW'] WHEN 'Q' THEN ARRAY['Q'] WHEN 'J' THEN ARRAY['J']
      ELSE '{}'::text[] END;
    FOREACH e IN ARRAY known LOOP
      IF substr(up, i, length(e)) = e THEN
        elems := elems || substr(mask, i, length(e));
        kinds := kinds || e;
        i := i + length(e);
        matched := true;
        EXIT;
      END IF;
    END LOOP;
    CONTINUE WHEN matched;
    IF substr(mask, i, 1) ~ '[[:alnum:]]' THEN PERFORM "QV_ORA".ora_raise(1821, 'date format not recognized'); END IF;
    elems := elems || substr(mask, i, 1);
    kinds := kinds || NULL::text;
    i := i + 1;
  END LOOP;
END $$;

CREATE OR REPLACE FUNCTION "QV_ORA".ora_format_date(d timestamp, mask text, lang text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  r record;
  out text := '';
  fm boolean := false;
  e text;
  u text;
  y int := extract(year FROM d);
  m int := extract(month FROM d);
  dd int := extract(day FROM d);
  h int := extract(hour FROM d);
  mi int := extract(minute FROM d);
  s int := floor(extract(second FROM d));
  dow int := extract(dow FROM d)::int + 1;
  name text;
  k int;
BEGIN
  r := "QV_ORA".ora_read_mask(mask);
  FOR k IN 1 .. coalesce(array_length(r.elems, 1), 0) LOOP
    e := r.elems[k];
    u := r.kinds[k];
    IF u IS NULL THEN out := out || e; CONTINUE; END IF;
    CASE
      WHEN u = 'FM' THEN fm := NOT fm;
      WHEN u = 'FX' THEN NULL;
      WHEN u IN ('YYYY', 'RRRR', 'SYYYY') THEN out := out || CASE WHEN fm THEN y::text ELSE lpad(y::text, 4, '0') END;
      WHEN u = 'YYY' THEN out := out || CASE WHEN fm THEN (y % 1000)::text ELSE lpad((y % 1000)::text, 3, '0') END;
      WHEN u IN ('YY', 'RR') THEN out := out || CASE WHEN fm THEN (y % 100)::text ELSE lpad((y % 100)::text, 2, '0') END;
      WHEN u = 'Y' THEN out := out || (y % 10)::text;
      WHEN u = 'MM' THEN out := out || CASE WHEN fm THEN m::text ELSE lpad(m::text, 2, '0') END;
      WHEN u = 'MONTH' THEN
        name := "QV_ORA".ora_month_name(m, lang);
        IF NOT fm THEN name := rpad(name, 9); END IF;
        out := out || "QV_ORA".ora_apply_case(name, e);
      WHEN u = 'MON' THEN out := out || "QV_ORA".ora_apply_case(left("QV_ORA".ora_month_name(m, lang), 3), e);
      WHEN u = 'DD' THEN out := out || CASE WHEN fm THEN dd::text ELSE lpad(dd::text, 2, '0') END;
      WHEN u = 'DDD' THEN
        out := out || CASE WHEN fm THEN extract(doy FROM d)::int::text ELSE lpad(extract(doy FROM d)::int::text, 3, '0') END;
      WHEN u = 'D' THEN out := out || dow::text;
      WHEN u = 'DAY' THEN
        name := "QV_ORA".ora_day_name(dow, lang);
        IF NOT fm THEN name := rpad(name, CASE WHEN "QV_ORA".ora_portuguese(lang) THEN 13 ELSE 9 END); END IF;
        out := out || "QV_ORA".ora_apply_case(name, e);
      WHEN u = 'DY' THEN out := out || "QV_ORA".ora_apply_case(left("QV_ORA".ora_day_name(dow, lang), 3), e);
      WHEN u = 'HH24' THEN out := out || CASE WHEN fm THEN h::text ELSE lpad(h::text, 2, '0') END;
      WHEN u IN ('HH', 'HH12') THEN
        k := CASE WHEN h % 12 = 0 THEN 12 ELSE h % 12 END;
        out := out || CASE WHEN fm THEN k::text ELSE lpad(k::text, 2, '0') END;
        k := NULL;
      WHEN u = 'MI' THEN out := out || CASE WHEN fm THEN mi::text ELSE lpad(mi::text, 2, '0') END;
      WHEN u = 'SS' THEN out := out || CASE WHEN fm THEN s::text ELSE lpad(s::text, 2, '0') END;
      WHEN u = 'SSSSS' THEN
        out := out || CASE WHEN fm THEN (h * 3600 + mi * 60 + s)::text ELSE lpad((h * 3600 + mi * 60 + s)::text, 5, '0') END;
      WHEN u IN ('FF', 'FF3') THEN out := out || '000';
      WHEN u = 'FF6' THEN out := out || '000000';
      WHEN u = 'FF9' THEN out := out || '000000000';
      WHEN u IN ('AM', 'PM') THEN out := out || "QV_ORA".ora_apply_case(CASE WHEN h < 12 THEN 'AM' ELSE 'PM' END, e);
      WHEN u IN ('A.M.', 'P.M.') THEN out := out || "QV_ORA".ora_apply_case(CASE WHEN h < 12 THEN 'A.M.' ELSE 'P.M.' END, e);
      WHEN u = 'Q' THEN out := out || ((m - 1) / 3 + 1)::text;
      WHEN u = 'WW' THEN out := out || lpad(((extract(doy FROM d)::int - 1) / 7 + 1)::text, 2, '0');
      WHEN u = 'IW' THEN out := out || lpad(extract(week FROM d)::int::text, 2, '0');
      WHEN u = 'W' THEN out := out || ((dd - 1) / 7 + 1)::text;
      WHEN u = 'J' THEN out := out || lpad((d::date - DATE '1899-12-30' + 2415019)::text, 7, '0');
      ELSE NULL;
    END CASE;
  END LOOP;
  RETURN nullif(out, '');
END $$;

-- Text read as a date with a mask (Oracle's TO_DATE): the year and month not
-- in the mask are those of `now`, the day 1; Oracle's errors for each part.
CREATE OR REPLACE FUNCTION "QV_ORA".ora_parse_date(t text, mask text, lang text, now timestamp) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  r record;
  cur timestamp := coalesce(now, localtimestamp(0));
  cy int := extract(year FROM cur);
  y int := cy;
  m int := extract(month FROM cur);
  d int := 1;
  h int := 0;
  mi int := 0;
  s int := 0;
  pm boolean := false;
  ampm boolean := false;
  doy int := 0;
  i int := 1;
  n int := length(t);
  k int;
  e text;
  u text;
  v int;
  start int;
  digits int;
  w text;
  found int;
  result timestamp;
BEGIN
  r := "QV_ORA".ora_read_mask(mask);
  FOR k IN 1 .. coalesce(array_length(r.elems, 1), 0) LOOP
    e := r.elems[k];
    u := r.kinds[k];
    -- Oracle lets the text stop before the mask does.
    EXIT WHEN i > n;
    IF u IS NULL THEN
      IF substr(t, i, 1) = substr(e, 1, 1) OR (substr(t, i, 1) !~ '[[:alnum:]]' AND substr(e, 1, 1) !~ '[[:alnum:]]') THEN
        i := i + 1;
      ELSIF substr(e, 1, 1) ~ '\s' THEN
        WHILE i <= n AND substr(t, i, 1) ~ '\s' LOOP i := i + 1; END LOOP;
      ELSIF substr(t, i, 1) !~ '[[:alnum:]]' THEN
        i := i + 1;
      ELSIF substr(e, 1, 1) ~ '[[:alnum:]]' THEN
        PERFORM "QV_ORA".ora_raise(1861, 'literal does not match format string');
      END IF;
      CONTINUE;
    END IF;
    CONTINUE WHEN u IN ('FM', 'FX');
    WHILE i <= n AND substr(t, i, 1) ~ '\s' LOOP i := i + 1; END LOOP;
    IF u IN ('MON', 'MONTH', 'DY', 'DAY') THEN
      found := 0;
      FOR v IN 1 .. CASE WHEN u IN ('MON', 'MONTH') THEN 12 ELSE 7 END LOOP
        w := CASE WHEN u IN ('MON', 'MONTH') THEN "QV_ORA".ora_month_name(v, lang) ELSE "QV_ORA".ora_day_name(v, lang) END;
        IF u IN ('MON', 'DY') THEN w := left(w, 3); END IF;
        IF upper(substr(t, i, length(w))) = w THEN found := v; i := i + length(w); EXIT; END IF;
      END LOOP;
      IF found = 0 AND u = 'MONTH' THEN
        FOR v IN 1 .. 12 LOOP
          w := left("QV_ORA".ora_month_name(v, lang), 3);
          IF upper(substr(t, i, 3)) = w THEN found := v; i := i + 3; EXIT; END IF;
        END LOOP;
      END IF;
      IF found = 0 AND u IN ('MON', 'MONTH') THEN
        FOR v IN 1 .. 12 LOOP
          w := "QV_ORA".ora_month_name(v, 'AMERICAN');
          IF u = 'MON' THEN w := left(w, 3); END IF;
          IF upper(substr(t, i, length(w))) = w THEN found := v; i := i + length(w); EXIT; END IF;
        END LOOP;
      END IF;
      IF found = 0 THEN
        IF u IN ('MON', 'MONTH') THEN PERFORM "QV_ORA".ora_raise(1843, 'not a valid month'); END IF;
        PERFORM "QV_ORA".ora_raise(1846, 'not a valid day of the week');
      END IF;
      IF u IN ('MON', 'MONTH') THEN m := found; END IF;
      CONTINUE;
    END IF;
    IF u IN ('AM', 'PM', 'A.M.', 'P.M.') THEN
      w := upper(substr(t, i, length(u)));
      IF w LIKE 'P%' THEN pm := true;
      ELSIF w NOT LIKE 'A%' THEN PERFORM "QV_ORA".ora_raise(1855, 'AM/A.M. or PM/P.M. required');
      END IF;
      i := i + length(u);
      CONTINUE;
    END IF;
    -- a numeric element: up to its digits
    digits := CASE WHEN u IN ('YYYY', 'SYYYY', 'RRRR', 'RR') THEN 4 WHEN u IN ('YYY', 'DDD') THEN 3 WHEN u IN ('Y', 'D') THEN 1
                   WHEN u = 'SSSSS' THEN 5 WHEN u = 'J' THEN 7 WHEN u LIKE 'FF%' THEN 9 ELSE 2 END;
    IF u NOT IN ('YYYY', 'SYYYY', 'RRRR', 'RR', 'YY', 'YYY', 'Y', 'MM', 'DD', 'DDD', 'D', 'HH24', 'HH', 'HH12', 'MI', 'SS',
                 'SSSSS', 'J', 'FF', 'FF3', 'FF6', 'FF9') THEN
      PERFORM "QV_ORA".ora_raise(1821, 'date format not recognized');
    END IF;
    start := i;
    IF u = 'SYYYY' AND substr(t, i, 1) IN ('-', '+') THEN i := i + 1; END IF;
    WHILE i <= n AND i - start < digits AND substr(t, i, 1) ~ '[0-9]' LOOP i := i + 1; END LOOP;
    IF i = start OR substr(t, start, i - start) !~ '[0-9]' THEN
      PERFORM "QV_ORA".ora_raise(1858, 'a non-numeric character was found where a numeric was expected');
    END IF;
    v := substr(t, start, i - start)::int;
    CASE
      WHEN u IN ('YYYY', 'SYYYY') THEN y := v;
      WHEN u IN ('RRRR', 'RR', 'YY') THEN
        IF i - start <= 2 THEN
          IF u = 'YY' THEN v := v + (cy / 100) * 100;
          ELSIF cy % 100 < 50 THEN v := v + (CASE WHEN v < 50 THEN cy / 100 ELSE cy / 100 - 1 END) * 100;
          ELSE v := v + (CASE WHEN v < 50 THEN cy / 100 + 1 ELSE cy / 100 END) * 100;
          END IF;
        END IF;
        y := v;
      WHEN u = 'YYY' THEN y := (cy / 1000) * 1000 + v;
      WHEN u = 'Y' THEN y := (cy / 10) * 10 + v;
      WHEN u = 'MM' THEN m := v;
      WHEN u = 'DD' THEN d := v;
      WHEN u = 'DDD' THEN
        doy := v;
        IF doy < 1 OR doy > 366 THEN
          PERFORM "QV_ORA".ora_raise(1848, 'day of year must be between 1 and 365 (366 for leap year)');
        END IF;
      WHEN u = 'D' THEN NULL;
      WHEN u = 'HH24' THEN h := v;
      WHEN u IN ('HH', 'HH12') THEN
        h := v;
        IF h < 1 OR h > 12 THEN PERFORM "QV_ORA".ora_raise(1849, 'hour must be between 1 and 12'); END IF;
        ampm := true;
      WHEN u = 'MI' THEN mi := v;
      WHEN u = 'SS' THEN s := v;
      WHEN u = 'SSSSS' THEN h := v / 3600; mi := v / 60 % 60; s := v % 60;
      WHEN u = 'J' THEN
        result := DATE '1899-12-30' + (v - 2415019);
        y := extract(year FROM result); m := extract(month FROM result); d := extract(day FROM result);
      ELSE NULL;
    END CASE;
  END LOOP;
  WHILE i <= n AND substr(t, i, 1) ~ '\s' LOOP i := i + 1; END LOOP;
  IF i <= n THEN
    PERFORM "QV_ORA".ora_raise(1830, 'date format picture ends before converting entire input string');
  END IF;
  IF ampm THEN
    IF pm AND h < 12 THEN h := h + 12; END IF;
    IF NOT pm AND h = 12 THEN h := 0; END IF;
  END IF;
  IF y < 1 OR y > 9999 THEN PERFORM "QV_ORA".ora_raise(1841, '(full) year must be between -4713 and +9999, and not be 0'); END IF;
  IF m < 1 OR m > 12 THEN PERFORM "QV_ORA".ora_raise(1843, 'not a valid month'); END IF;
  IF doy > 0 THEN
    IF doy > (CASE WHEN (y % 4 = 0 AND y % 100 <> 0) OR y % 400 = 0 THEN 366 ELSE 365 END) THEN
      PERFORM "QV_ORA".ora_raise(1848, 'day of year must be between 1 and 365 (366 for leap year)');
    END IF;
    result := make_date(y, 1, 1) + (doy - 1);
  ELSIF d < 1 OR d > 31 THEN
    PERFORM "QV_ORA".ora_raise(1847, 'day of month must be between 1 and last day of month');
  ELSIF d > extract(day FROM (make_date(y, m, 1) + interval '1 month' - interval '1 day')) THEN
    PERFORM "QV_ORA".ora_raise(1839, 'date not valid for month specified');
  ELSE
    result := make_date(y, m, d);
  END IF;
  IF h < 0 OR h > 23 THEN PERFORM "QV_ORA".ora_raise(1850, 'hour must be between 0 and 23'); END IF;
  IF mi < 0 OR mi > 59 THEN PERFORM "QV_ORA".ora_raise(1851, 'minutes must be between 0 and 59'); END IF;
  IF s < 0 OR s > 59 THEN PERFORM "QV_ORA".ora_raise(1852, 'seconds must be between 0 and 59'); END IF;
  RETURN result + make_interval(hours => h, mins => mi, secs => s);
END $$;

-- TO_CHAR: dates with Oracle's format models and names in the date
-- language; numbers with their models or as Oracle writes them; text as it
-- is (or, with a mask, as the number it holds).
CREATE OR REPLACE FUNCTION "QV_ORA".ora_to_char(x timestamp, mask text DEFAULT NULL, nls text DEFAULT NULL) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
  n record;
BEGIN
  IF x IS NULL THEN RETURN NULL; END IF;
  n := "QV_ORA".ora_call_nls(nls);
  RETURN "QV_ORA".ora_format_date(x, coalesce(mask, "QV_ORA".ora_setting('qv.nls_date_format', 'DD-MON-RR')), n.lang);
END $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_to_char(x numeric, mask text DEFAULT NULL, nls text DEFAULT NULL) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
  n record;
BEGIN
  IF x IS NULL THEN RETURN NULL; END IF;
  n := "QV_ORA".ora_call_nls(nls);
  IF mask IS NULL THEN RETURN "QV_ORA".ora_num_text(x, n.dch); END IF;
  RETURN "QV_ORA".ora_format_number(x, mask, n.dch, n.gch);
END $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_to_char(x bigint, mask text DEFAULT NULL, nls text DEFAULT NULL) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT "QV_ORA".ora_to_char(x::numeric, mask, nls) $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_to_char(x int, mask text DEFAULT NULL, nls text DEFAULT NULL) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT "QV_ORA".ora_to_char(x::numeric, mask, nls) $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_to_char(x float8, mask text DEFAULT NULL, nls text DEFAULT NULL) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT "QV_ORA".ora_to_char(x::numeric, mask, nls) $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_to_char(x text, mask text DEFAULT NULL, nls text DEFAULT NULL) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN x IS NULL THEN NULL WHEN mask IS NULL THEN nullif(x, '')
    ELSE "QV_ORA".ora_to_char("QV_ORA".ora_to_number(x), mask, nls) END
$$;
-- TO_DATE and the implicit conversion to a date (text in the session's date
-- format). `now` is the statement's SYSDATE (the fields the mask lacks).
CREATE OR REPLACE FUNCTION "QV_ORA".ora_to_date(x text, mask text DEFAULT NULL, nls text DEFAULT NULL,
                                                now timestamp DEFAULT NULL) RETURNS timestamp
LANGUAGE plpgsql STABLE AS $$
DECLARE
  n record;
BEGIN
  IF x IS NULL THEN RETURN NULL; END IF;
  n := "QV_ORA".ora_call_nls(nls);
  RETURN "QV_ORA".ora_parse_date(x, coalesce(mask, "QV_ORA".ora_setting('qv.nls_date_format', 'DD-MON-RR')), n.lang, now);
END $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_to_date(x timestamp, mask text DEFAULT NULL, nls text DEFAULT NULL,
                                                now timestamp DEFAULT NULL) RETURNS timestamp
LANGUAGE sql STABLE AS $$
  -- a date read with a mask: as the text Oracle writes it in the session's format
  SELECT CASE WHEN x IS NULL OR mask IS NULL THEN x
    ELSE "QV_ORA".ora_to_date("QV_ORA".ora_to_char(x), mask, nls, now) END
$$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_to_date(x numeric, mask text DEFAULT NULL, nls text DEFAULT NULL,
                                                now timestamp DEFAULT NULL) RETURNS timestamp
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN x IS NULL THEN NULL
    WHEN mask IS NULL THEN "QV_ORA".ora_fail(932, 'inconsistent datatypes: expected DATE got NUMBER', NULL::timestamp)
    ELSE "QV_ORA".ora_to_date("QV_ORA".ora_num_text(x), mask, nls, now) END
$$;

-- Date arithmetic: a date plus days (a fraction is part of a day), to the
-- second; the days between two dates.
CREATE OR REPLACE FUNCTION "QV_ORA".ora_date_add(d timestamp, days numeric) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF abs(days) > 3700000 THEN
    PERFORM "QV_ORA".ora_raise(1841, '(full) year must be between -4713 and +9999, and not be 0');
  END IF;
  RETURN "QV_ORA".ora_year_check((d + make_interval(secs => round(days * 86400)::float8))::timestamp(0));
END $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_date_diff(a timestamp, b timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT "QV_ORA".ora_div(extract(epoch FROM a - b), 86400) $$;

CREATE OR REPLACE FUNCTION "QV_ORA".ora_last_day_of(y int, m int) RETURNS int
LANGUAGE sql IMMUTABLE AS $$ SELECT extract(day FROM make_date(y, m, 1) + interval '1 month' - interval '1 day')::int $$;

-- ADD_MONTHS: the last day of a month stays the last day.
CREATE OR REPLACE FUNCTION "QV_ORA".ora_add_months(d timestamp, months numeric) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  y int;
  m int;
  dd int;
  total numeric;
BEGIN
  IF d IS NULL OR months IS NULL THEN RETURN NULL; END IF;
  total := extract(year FROM d) * 12 + extract(month FROM d) - 1 + trunc(months);
  IF total < 12 OR total >= 120000 THEN
    PERFORM "QV_ORA".ora_raise(1841, '(full) year must be between -4713 and +9999, and not be 0');
  END IF;
  y := floor(total / 12);
  m := total - y * 12 + 1;
  dd := extract(day FROM d);
  IF dd = "QV_ORA".ora_last_day_of(extract(year FROM d)::int, extract(month FROM d)::int) OR dd > "QV_ORA".ora_last_day_of(y, m) THEN
    dd := "QV_ORA".ora_last_day_of(y, m);
  END IF;
  RETURN make_date(y, m, dd) + (d - date_trunc('day', d));
END $$;

CREATE OR REPLACE FUNCTION "QV_ORA".ora_last_day(d timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$
  SELECT (date_trunc('month', d) + interval '1 month' - interval '1 day')::date + (d - date_trunc('day', d))
$$;

-- MONTHS_BETWEEN: whole months when the days are the same or both the last
-- of their months; else the difference of days and times over a 31-day month.
CREATE OR REPLACE FUNCTION "QV_ORA".ora_months_between(a timestamp, b timestamp) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  y1 int := extract(year FROM a);
  m1 int := extract(month FROM a);
  d1 int := extract(day FROM a);
  y2 int := extract(year FROM b);
  m2 int := extract(month FROM b);
  d2 int := extract(day FROM b);
  months numeric := (y1 - y2) * 12 + (m1 - m2);
BEGIN
  IF a IS NULL OR b IS NULL THEN RETURN NULL; END IF;
  IF d1 = d2 OR (d1 = "QV_ORA".ora_last_day_of(y1, m1) AND d2 = "QV_ORA".ora_last_day_of(y2, m2)) THEN RETURN months; END IF;
  RETURN "QV_ORA".ora_div(months * 31 + (d1 - d2)
    + "QV_ORA".ora_div(extract(epoch FROM (a - date_trunc('day', a))) - extract(epoch FROM (b - date_trunc('day', b))), 86400), 31);
END $$;

CREATE OR REPLACE FUNCTION "QV_ORA".ora_next_day(d timestamp, day text) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  name text := upper(day);
  k int;
  c timestamp;
  dow int;
  en text;
  pt text;
BEGIN
  IF d IS NULL OR day IS NULL THEN RETURN NULL; END IF;
  FOR k IN 1 .. 7 LOOP
    c := d + make_interval(days => k);
    dow := extract(dow FROM c)::int + 1;
    en := "QV_ORA".ora_day_name(dow, 'AMERICAN');
    pt := "QV_ORA".ora_day_name(dow, 'BRAZILIAN PORTUGUESE');
    IF starts_with(en, name) OR starts_with(pt, name) OR (length(name) >= 3 AND starts_with(en, left(name, 3))) THEN
      RETURN c;
    END IF;
  END LOOP;
  PERFORM "QV_ORA".ora_raise(1846, 'not a valid day of the week');
  RETURN NULL;
END $$;

-- TRUNC and ROUND of dates by Oracle's units.
CREATE OR REPLACE FUNCTION "QV_ORA".ora_trunc(d timestamp, unit text DEFAULT NULL) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  f text := upper(coalesce(unit, ''));
BEGIN
  IF d IS NULL THEN RETURN NULL; END IF;
  IF f IN ('', 'DD', 'DDD', 'J') THEN RETURN date_trunc('day', d); END IF;
  IF f IN ('MM', 'MON', 'MONTH', 'RM') THEN RETURN date_trunc('month', d); END IF;
  IF f IN ('YYYY', 'YEAR', 'YY', 'Y', 'RRRR', 'RR', 'SYYYY') THEN RETURN date_trunc('year', d); END IF;
  IF f = 'Q' THEN RETURN date_trunc('quarter', d); END IF;
  IF f IN ('HH', 'HH24', 'HH12') THEN RETURN date_trunc('hour', d); END IF;
  IF f = 'MI' THEN RETURN date_trunc('minute', d); END IF;
  IF f IN ('D', 'DY', 'DAY') THEN RETURN date_trunc('day', d) - make_interval(days => extract(dow FROM d)::int); END IF;
  IF f = 'IW' THEN RETURN date_trunc('week', d); END IF;
  PERFORM "QV_ORA".ora_raise(1898, 'too many precision specifiers');
  RETURN NULL;
END $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_round(d timestamp, unit text DEFAULT NULL) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  f text := upper(coalesce(unit, ''));
BEGIN
  IF d IS NULL THEN RETURN NULL; END IF;
  IF d >= TIMESTAMP '9999-12-31 00:00:00' THEN RETURN "QV_ORA".ora_trunc(d, f); END IF;
  IF f IN ('', 'DD', 'J') THEN RETURN date_trunc('day', d + interval '12 hours'); END IF;
  IF f IN ('MM', 'MON', 'MONTH') THEN
    RETURN CASE WHEN extract(day FROM d) >= 16 THEN date_trunc('month', d) + interval '1 month' ELSE date_trunc('month', d) END;
  END IF;
  IF f IN ('YYYY', 'YEAR', 'YY') THEN
    RETURN CASE WHEN extract(month FROM d) >= 7 THEN date_trunc('year', d) + interval '1 year' ELSE date_trunc('year', d) END;
  END IF;
  IF f IN ('HH', 'HH24') THEN RETURN date_trunc('hour', d + interval '30 minutes'); END IF;
  IF f = 'MI' THEN RETURN date_trunc('minute', d + interval '30 seconds'); END IF;
  RETURN "QV_ORA".ora_trunc(d, f);
END $$;

-- ------------------------------------------------------------ text

CREATE OR REPLACE FUNCTION "QV_ORA".ora_pos(n numeric) RETURNS bigint
LANGUAGE sql IMMUTABLE AS $$ SELECT greatest(-9000000000000000000, least(9000000000000000000, trunc(n)))::bigint $$;

-- SUBSTR with Oracle's positions: 0 is 1, negative counts from the end.
CREATE OR REPLACE FUNCTION "QV_ORA".ora_substr(s text, p numeric) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  total bigint := length(s);
  pos bigint := "QV_ORA".ora_pos(p);
BEGIN
  IF s IS NULL OR p IS NULL THEN RETURN NULL; END IF;
  IF pos = 0 THEN pos := 1; END IF;
  IF pos < 0 THEN pos := total + pos + 1; END IF;
  IF pos < 1 OR pos > total THEN RETURN NULL; END IF;
  RETURN substr(s, pos::int);
END $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_substr(s text, p numeric, len numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN len IS NULL OR len < 1 THEN NULL
    ELSE nullif(left("QV_ORA".ora_substr(s, p), least("QV_ORA".ora_pos(len), 2000000000)::int), '') END
$$;

CREATE OR REPLACE FUNCTION "QV_ORA".ora_instr(s text, sub text, p numeric DEFAULT 1, occurrence numeric DEFAULT 1) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  total bigint := length(s);
  pos bigint := "QV_ORA".ora_pos(p);
  occ bigint := "QV_ORA".ora_pos(occurrence);
  at int;
  start int;
BEGIN
  IF s IS NULL OR sub IS NULL OR p IS NULL OR occurrence IS NULL THEN RETURN NULL; END IF;
  IF occ < 1 THEN PERFORM "QV_ORA".ora_raise(1428, 'argument ''' || occ || ''' is out of range'); END IF;
  IF pos = 0 OR pos > total OR pos < -total THEN RETURN 0; END IF;
  IF pos > 0 THEN
    start := pos;
    LOOP
      at := strpos(substr(s, start), sub);
      IF at = 0 THEN RETURN 0; END IF;
      at := at + start - 1;
      occ := occ - 1;
      IF occ = 0 THEN RETURN at; END IF;
      start := at + 1;
    END LOOP;
  END IF;
  -- backwards from total + pos + 1
  start := total + pos + 1;
  LOOP
    IF start < 1 THEN RETURN 0; END IF;
    at := 0;
    FOR k IN REVERSE start .. 1 LOOP
      IF substr(s, k, length(sub)) = sub THEN at := k; EXIT; END IF;
    END LOOP;
    IF at = 0 THEN RETURN 0; END IF;
    occ := occ - 1;
    IF occ = 0 THEN RETURN at; END IF;
    start := at - 1;
  END LOOP;
END $$;

-- LPAD and RPAD: lengths below 1 give NULL, above 32767 that much.
CREATE OR REPLACE FUNCTION "QV_ORA".ora_pad(s text, n numeric, fill text, on_left boolean) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN s IS NULL OR n IS NULL OR fill IS NULL OR trunc(n) < 1 THEN NULL
    WHEN on_left THEN nullif(lpad(s, least(trunc(n), 32767)::int, fill), '')
    ELSE nullif(rpad(s, least(trunc(n), 32767)::int, fill), '') END
$$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_lpad(s text, n numeric, fill text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT "QV_ORA".ora_pad(s, n, fill, true) $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_rpad(s text, n numeric, fill text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE AS $$ SELECT "QV_ORA".ora_pad(s, n, fill, false) $$;

-- REPLACE: a NULL search leaves the text; a NULL replacement removes it.
-- Each argument once, so that the server writes the call into the statement
-- whatever the arguments are (one used twice is inlined only when cheap; a
-- call not inlined is planned again in every statement that makes it).
-- The server's replace leaves the text alone when the search is empty.
CREATE OR REPLACE FUNCTION "QV_ORA".ora_replace(s text, search text, replacement text DEFAULT NULL) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT nullif(replace(s, coalesce(search, ''), coalesce(replacement, '')), '')
$$;

CREATE OR REPLACE FUNCTION "QV_ORA".ora_chr(n numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN n < 0 OR n > 1114111 THEN "QV_ORA".ora_fail(1428, 'argument is out of range', ''::text)
    WHEN trunc(n) = 0 THEN "QV_ORA".ora_fail(3001, 'unimplemented feature (CHR(0): the server''s text holds no NUL)', ''::text)
    ELSE chr(trunc(n)::int) END
$$;

-- TRIM(c FROM s) and friends: one character, NULL for an empty result.
CREATE OR REPLACE FUNCTION "QV_ORA".ora_trim(mode text, c text, s text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN c IS NULL OR s IS NULL THEN NULL
    WHEN length(c) <> 1 THEN "QV_ORA".ora_fail(30001, 'trim set should have only one character', ''::text)
    WHEN mode = 'LEADING' THEN nullif(ltrim(s, c), '')
    WHEN mode = 'TRAILING' THEN nullif(rtrim(s, c), '')
    ELSE nullif(btrim(s, c), '') END
$$;

-- GREATEST and LEAST: NULL when any argument is.
CREATE OR REPLACE FUNCTION "QV_ORA".ora_greatest(VARIADIC a anycompatiblearray) RETURNS anycompatible
LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN array_position(a, NULL) IS NOT NULL THEN NULL ELSE (SELECT max(x) FROM unnest(a) x) END $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_least(VARIADIC a anycompatiblearray) RETURNS anycompatible
LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN array_position(a, NULL) IS NOT NULL THEN NULL ELSE (SELECT min(x) FROM unnest(a) x) END $$;

-- Oracle's regular-expression flags as the server's: by default '.' stops at
-- a line break and ^ $ match at the text's ends; 'n' lets '.' match it, 'm'
-- makes ^ $ match at lines.
CREATE OR REPLACE FUNCTION "QV_ORA".ora_regexp_flags(flags text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN position('m' IN coalesce(flags, '')) > 0
      THEN CASE WHEN position('n' IN coalesce(flags, '')) > 0 THEN 'w' ELSE 'n' END
      ELSE CASE WHEN position('n' IN coalesce(flags, '')) > 0 THEN '' ELSE 'p' END END
    || CASE WHEN position('i' IN coalesce(flags, '')) > 0 THEN 'i' ELSE '' END
    || CASE WHEN position('x' IN coalesce(flags, '')) > 0 THEN 'x' ELSE '' END
$$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_regexp_like(s text, pattern text, flags text DEFAULT NULL) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$ SELECT regexp_like(s, pattern, "QV_ORA".ora_regexp_flags(flags)) $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_regexp_replace(s text, pattern text, replacement text DEFAULT NULL,
                                                       p numeric DEFAULT 1, occurrence numeric DEFAULT 0,
                                                       flags text DEFAULT NULL) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN s IS NULL THEN NULL WHEN pattern IS NULL THEN s
    ELSE nullif(regexp_replace(s, pattern, coalesce(replacement, ''), "QV_ORA".ora_pos(p)::int,
                               "QV_ORA".ora_pos(occurrence)::int, "QV_ORA".ora_regexp_flags(flags)), '') END
$$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_regexp_substr(s text, pattern text, p numeric DEFAULT 1,
                                                      occurrence numeric DEFAULT 1, flags text DEFAULT NULL) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT nullif(regexp_substr(s, pattern, "QV_ORA".ora_pos(p)::int, "QV_ORA".ora_pos(occurrence)::int,
                              "QV_ORA".ora_regexp_flags(flags)), '')
$$;

CREATE OR REPLACE FUNCTION "QV_ORA".ora_sys_guid() RETURNS text
LANGUAGE sql VOLATILE AS $$ SELECT upper(replace(gen_random_uuid()::text, '-', '')) $$;

-- SYSDATE and USER in a query the server keeps (a view): the session's
-- clock and user where it set them, else the server's.
CREATE OR REPLACE FUNCTION "QV_ORA".ora_sysdate() RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT coalesce(CAST(nullif(current_setting('qv.sysdate', true), '') AS timestamp(0)), localtimestamp(0)) $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_user() RETURNS text
LANGUAGE sql STABLE AS $$ SELECT coalesce(nullif(current_setting('qv.user_name', true), ''), session_user::text) $$;

-- SYS_CONTEXT('USERENV', name) and USERENV(name): what the session set, and
-- what the server itself knows.
CREATE OR REPLACE FUNCTION "QV_ORA".ora_sys_context(ns text, name text) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN upper(ns) <> 'USERENV' THEN NULL
    WHEN upper(name) IN ('SESSIONID', 'SID') THEN pg_backend_pid()::text
    WHEN upper(name) IN ('DB_NAME', 'INSTANCE_NAME') THEN upper(current_database())
    WHEN upper(name) = 'LANGUAGE' THEN "QV_ORA".ora_setting('qv.userenv_language', 'AMERICAN_AMERICA.AL32UTF8')
    WHEN upper(name) ~ '^[A-Z_]+$' THEN nullif(current_setting('qv.userenv_' || lower(name), true), '')
    ELSE NULL END
$$;

-- The row count that ROWNUM conditions (and FETCH FIRST, "F") leave, as
-- operators and bounds; NULL when they leave every row (LIMIT NULL).
CREATE OR REPLACE FUNCTION "QV_ORA".ora_rownum_limit(ops text[], bounds numeric[]) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  lim numeric := NULL;
  k int;
  op text;
  n numeric;
  c numeric;
BEGIN
  FOR k IN 1 .. coalesce(array_length(ops, 1), 0) LOOP
    op := ops[k];
    n := bounds[k];
    c := NULL;
    IF n IS NULL THEN c := 0;
    ELSIF op IN ('<=', 'F') THEN c := floor(n);
    ELSIF op = '<' THEN c := ceil(n) - 1;
    ELSIF op = '=' THEN c := CASE WHEN n = 1 THEN 1 ELSE 0 END;
    ELSIF op = '>' THEN IF NOT (n < 1) THEN c := 0; END IF;
    ELSIF op = '>=' THEN IF n > 1 THEN c := 0; END IF;
    ELSIF op = '<>' THEN IF n >= 1 AND n = floor(n) THEN c := n - 1; END IF;
    END IF;
    IF c IS NOT NULL THEN
      c := greatest(c, 0);
      IF lim IS NULL OR c < lim THEN lim := c; END IF;
    END IF;
  END LOOP;
  RETURN least(lim, 9000000000000000000)::bigint;
END $$;

-- + and - where an operand's type is known only to the server (a bind): the
-- operation of its types, as Oracle's (a date plus days, the days between two
-- dates, text read as a number).
CREATE OR REPLACE FUNCTION "QV_ORA".ora_add(a numeric, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT a + b $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_add(a timestamp, b numeric) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT "QV_ORA".ora_date_add(a, b) $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_add(a numeric, b timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT "QV_ORA".ora_date_add(b, a) $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_add(a text, b numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT "QV_ORA".ora_to_number(a) + b $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_add(a numeric, b text) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT a + "QV_ORA".ora_to_number(b) $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_add(a text, b text) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT "QV_ORA".ora_to_number(a) + "QV_ORA".ora_to_number(b) $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_add(a timestamp, b text) RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT "QV_ORA".ora_date_add(a, "QV_ORA".ora_to_number(b)) $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_sub(a numeric, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT a - b $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_sub(a timestamp, b numeric) RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$ SELECT "QV_ORA".ora_date_add(a, -b) $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_sub(a timestamp, b timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT "QV_ORA".ora_date_diff(a, b) $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_sub(a text, b numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT "QV_ORA".ora_to_number(a) - b $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_sub(a numeric, b text) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT a - "QV_ORA".ora_to_number(b) $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_sub(a text, b text) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT "QV_ORA".ora_to_number(a) - "QV_ORA".ora_to_number(b) $$;
CREATE OR REPLACE FUNCTION "QV_ORA".ora_sub(a timestamp, b text) RETURNS timestamp
LANGUAGE sql STABLE AS $$ SELECT "QV_ORA".ora_date_add(a, -"QV_ORA".ora_to_number(b)) $$;
