-- The statements the all-organisations home sends for W4, with their values written in (user 1; the
-- year 2025-26, as on its last day, as on every day after it). w4-bench.ts runs them in the sqlite3
-- shell as the baseline, and warns when the home sends other statements than these.
-- system
SELECT id, file, name, archived FROM organisation_file ORDER BY id;
SELECT user_id, organisation_file_id, role, active FROM user_access ORDER BY organisation_file_id, user_id;
SELECT value FROM setting WHERE key = 'adminhome.layout.1';
SELECT value FROM setting WHERE key = 'org.last.1';
SELECT id, name, login, role, active, must_change_pin, lang FROM user ORDER BY id;
SELECT entity_id AS id, at, action FROM (SELECT entity_id, at, action, row_number() OVER (PARTITION BY entity_id ORDER BY id DESC) AS n FROM audit_log WHERE entity = 'user' AND entity_id IS NOT NULL) WHERE n <= 50 ORDER BY id, n;
SELECT value FROM setting WHERE key = 'recovery.hash';
SELECT value FROM setting WHERE key = 'notices.seen.1';
SELECT value FROM setting WHERE key = 'notices.dismissed.1';
SELECT organisation_file_id AS id, count(*) AS n FROM contact WHERE active = 1 AND deleted_at IS NULL AND organisation_file_id IS NOT NULL GROUP BY organisation_file_id;
SELECT user_id, organisation_file_id, role, active FROM user_access ORDER BY organisation_file_id, user_id;
SELECT id, file, name, archived FROM organisation_file ORDER BY id;
-- books
SELECT name_gu, name_en, addr_gu, addr_en, city_gu, city_en, pin, phone1, phone2, email, reg_no, pan, g80, sign_gu, sign_en, short_name, logo FROM organisation WHERE id = 1;
SELECT id, label, start_date, end_date, status, closed_at FROM financial_year ORDER BY start_date;
SELECT value FROM setting WHERE key = 'backup.lastAt';
SELECT value FROM setting WHERE key = 'backup.underWay';
SELECT max(date) AS d FROM voucher WHERE void = 0;
SELECT max(created_at) AS at FROM voucher;
SELECT code, name_gu, name_en, narration_gu, narration_en, acc_group, normal_side, active FROM account ORDER BY code;
SELECT account_code, amount_paise FROM opening_balance WHERE year_id = 1;
SELECT l.account_code AS code, sum(l.debit_paise) AS debit, sum(l.credit_paise) AS credit, sum(CASE WHEN '2026-03-31' IS NULL OR v.date <= '2026-03-31' THEN l.debit_paise ELSE 0 END) AS debitUpTo, sum(CASE WHEN '2026-03-31' IS NULL OR v.date <= '2026-03-31' THEN l.credit_paise ELSE 0 END) AS creditUpTo FROM voucher v JOIN voucher_line l ON l.voucher_id = v.id WHERE v.year_id = 1 AND v.void = 0 GROUP BY l.account_code ORDER BY l.account_code;
SELECT count(*) AS n FROM voucher WHERE year_id = 1 AND void = 0 AND (date < '2025-04-01' OR date > '2026-03-31');
SELECT CASE WHEN o.v < 0 THEN '2025-04-01' ELSE (SELECT date FROM (SELECT v.date AS date, v.voucher_no AS no, sum(sum(l.debit_paise - l.credit_paise)) OVER (ORDER BY v.date, v.voucher_no ROWS UNBOUNDED PRECEDING) AS run FROM voucher v JOIN voucher_line l ON l.voucher_id = v.id WHERE v.year_id = 1 AND v.void = 0 AND l.account_code = 1999 GROUP BY v.id) WHERE o.v + run < 0 ORDER BY date, no LIMIT 1) END AS date FROM (SELECT coalesce((SELECT amount_paise FROM opening_balance WHERE year_id = 1 AND account_code = 1999), 0) AS v) o;
