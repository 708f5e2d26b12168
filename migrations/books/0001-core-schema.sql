-- Core books schema: the organisation profile, users, financial years, the
-- chart of accounts with its openings, vouchers with their lines, the audit
-- log and settings, with the guards that must hold from the first day.
--
-- Money is whole paise: every amount column refuses anything that is not
-- stored as an integer. Nothing that carries history is deleted, the audit
-- log is append-only, and a closed year is read-only.

CREATE TABLE organisation (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    name_gu TEXT NOT NULL CHECK (name_gu <> ''),
    name_en TEXT NOT NULL CHECK (name_en <> ''),
    addr_gu TEXT NOT NULL DEFAULT '',
    addr_en TEXT NOT NULL DEFAULT '',
    city_gu TEXT NOT NULL DEFAULT '',
    city_en TEXT NOT NULL DEFAULT '',
    pin TEXT NOT NULL DEFAULT '',
    phone1 TEXT NOT NULL DEFAULT '',
    phone2 TEXT NOT NULL DEFAULT '',
    email TEXT NOT NULL DEFAULT '',
    reg_no TEXT NOT NULL DEFAULT '',
    pan TEXT NOT NULL DEFAULT '',
    g80 TEXT NOT NULL DEFAULT '',
    sign_gu TEXT NOT NULL DEFAULT 'મંત્રી-મેનેજર',
    sign_en TEXT NOT NULL DEFAULT 'SECRETARY-MANAGER',
    logo BLOB,
    updated_at TEXT
);

CREATE TABLE user (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    login TEXT NOT NULL UNIQUE,
    role TEXT NOT NULL CHECK (role IN ('admin', 'manager', 'dataEntry')),
    pin_hash TEXT NOT NULL,
    active INTEGER NOT NULL DEFAULT 1 CHECK (active IN (0, 1)),
    must_change_pin INTEGER NOT NULL DEFAULT 0 CHECK (must_change_pin IN (0, 1)),
    lang TEXT NOT NULL DEFAULT 'gu' CHECK (lang IN ('gu', 'en')),
    created_at TEXT NOT NULL
);

CREATE TABLE financial_year (
    id INTEGER PRIMARY KEY,
    label TEXT NOT NULL UNIQUE,
    start_date TEXT NOT NULL,
    end_date TEXT NOT NULL CHECK (start_date < end_date),
    status TEXT NOT NULL DEFAULT 'open' CHECK (status IN ('open', 'closed')),
    closed_at TEXT,
    closed_by INTEGER REFERENCES user (id)
);

CREATE TABLE account (
    code INTEGER PRIMARY KEY CHECK (code > 0),
    name_gu TEXT NOT NULL,
    name_en TEXT NOT NULL,
    narration_gu TEXT NOT NULL DEFAULT '',
    narration_en TEXT NOT NULL DEFAULT '',
    grp TEXT NOT NULL CHECK (grp IN ('income', 'expense', 'bank', 'asset', 'fund', 'tenant', 'cash')),
    normal_side TEXT NOT NULL CHECK (normal_side IN ('DR', 'CR')),
    active INTEGER NOT NULL DEFAULT 1 CHECK (active IN (0, 1))
);

-- Amounts are in the account's normal-side terms: positive is a balance on
-- the account's normal side, negative one on the other side.
CREATE TABLE opening_balance (
    year_id INTEGER NOT NULL REFERENCES financial_year (id),
    account_code INTEGER NOT NULL REFERENCES account (code),
    amount_paise INTEGER NOT NULL CHECK (typeof(amount_paise) = 'integer'),
    PRIMARY KEY (year_id, account_code)
);

CREATE TABLE voucher (
    id INTEGER PRIMARY KEY,
    year_id INTEGER NOT NULL REFERENCES financial_year (id),
    voucher_no INTEGER NOT NULL CHECK (voucher_no > 0),
    date TEXT NOT NULL,
    type TEXT NOT NULL CHECK (type IN ('receipt', 'payment', 'transfer')),
    mode TEXT CHECK (mode IN ('cash', 'bank')),
    narration TEXT NOT NULL DEFAULT '',
    void INTEGER NOT NULL DEFAULT 0 CHECK (void IN (0, 1)),
    void_reason TEXT CHECK (void = 0 OR (void_reason IS NOT NULL AND void_reason <> '')),
    voided_by INTEGER REFERENCES user (id),
    voided_at TEXT,
    created_by INTEGER REFERENCES user (id),
    created_at TEXT NOT NULL,
    source_ref TEXT,
    import_flags TEXT,
    UNIQUE (year_id, voucher_no),
    CHECK ((type = 'transfer') = (mode IS NULL))
);

CREATE INDEX voucher_year_date ON voucher (year_id, date, voucher_no);

-- The order of the ids is the order of a voucher's lines.
CREATE TABLE voucher_line (
    id INTEGER PRIMARY KEY,
    voucher_id INTEGER NOT NULL REFERENCES voucher (id),
    account_code INTEGER NOT NULL REFERENCES account (code),
    debit_paise INTEGER NOT NULL DEFAULT 0 CHECK (typeof(debit_paise) = 'integer' AND debit_paise >= 0),
    credit_paise INTEGER NOT NULL DEFAULT 0 CHECK (typeof(credit_paise) = 'integer' AND credit_paise >= 0),
    CHECK (debit_paise = 0 OR credit_paise = 0)
);

CREATE INDEX voucher_line_voucher ON voucher_line (voucher_id);
CREATE INDEX voucher_line_account ON voucher_line (account_code);

-- user_id is NULL for changes the program makes by itself.
CREATE TABLE audit_log (
    id INTEGER PRIMARY KEY,
    at TEXT NOT NULL,
    user_id INTEGER REFERENCES user (id),
    action TEXT NOT NULL,
    entity TEXT NOT NULL,
    entity_id TEXT,
    old_json TEXT,
    new_json TEXT
);

CREATE TABLE setting (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);

-- Connections run with recursive_triggers on, so these also refuse the
-- delete half of an INSERT OR REPLACE over an existing row.

CREATE TRIGGER voucher_no_delete BEFORE DELETE ON voucher
BEGIN
    SELECT RAISE(ABORT, 'vouchers are never deleted; void them instead');
END;

CREATE TRIGGER voucher_line_no_delete BEFORE DELETE ON voucher_line
BEGIN
    SELECT RAISE(ABORT, 'voucher lines are never deleted');
END;

CREATE TRIGGER account_no_delete BEFORE DELETE ON account
BEGIN
    SELECT RAISE(ABORT, 'accounts are deactivated, not deleted');
END;

CREATE TRIGGER audit_log_no_delete BEFORE DELETE ON audit_log
BEGIN
    SELECT RAISE(ABORT, 'the audit log is append-only');
END;

CREATE TRIGGER audit_log_no_update BEFORE UPDATE ON audit_log
BEGIN
    SELECT RAISE(ABORT, 'the audit log is append-only');
END;

-- A closed year is read-only: its vouchers, their lines and its openings.

CREATE TRIGGER voucher_closed_year_insert BEFORE INSERT ON voucher
WHEN (SELECT status FROM financial_year WHERE id = NEW.year_id) = 'closed'
BEGIN
    SELECT RAISE(ABORT, 'year is closed');
END;

-- Both the year a voucher leaves and the year it moves into must be open.
CREATE TRIGGER voucher_closed_year_update BEFORE UPDATE ON voucher
WHEN EXISTS (SELECT 1 FROM financial_year WHERE id IN (OLD.year_id, NEW.year_id) AND status = 'closed')
BEGIN
    SELECT RAISE(ABORT, 'year is closed');
END;

CREATE TRIGGER voucher_line_closed_year_insert BEFORE INSERT ON voucher_line
WHEN EXISTS (SELECT 1 FROM voucher v JOIN financial_year fy ON fy.id = v.year_id
              WHERE v.id = NEW.voucher_id AND fy.status = 'closed')
BEGIN
    SELECT RAISE(ABORT, 'year is closed');
END;

-- A line may not leave a voucher of a closed year nor move into one.
CREATE TRIGGER voucher_line_closed_year_update BEFORE UPDATE ON voucher_line
WHEN EXISTS (SELECT 1 FROM voucher v JOIN financial_year fy ON fy.id = v.year_id
              WHERE v.id IN (OLD.voucher_id, NEW.voucher_id) AND fy.status = 'closed')
BEGIN
    SELECT RAISE(ABORT, 'year is closed');
END;

CREATE TRIGGER opening_closed_year BEFORE UPDATE ON opening_balance
WHEN EXISTS (SELECT 1 FROM financial_year WHERE id IN (OLD.year_id, NEW.year_id) AND status = 'closed')
BEGIN
    SELECT RAISE(ABORT, 'year is closed');
END;

-- One or many vouchers with all their lines, in one statement: a voucher
-- whose lines do not balance stores nothing, and neither does the rest of
-- the statement. lines_json is an array of {"account", "debit", "credit"}.
CREATE VIEW voucher_entry AS
SELECT NULL AS year_id, NULL AS voucher_no, NULL AS date, NULL AS type, NULL AS mode,
       NULL AS narration, NULL AS created_by, NULL AS created_at, NULL AS source_ref,
       NULL AS import_flags, NULL AS lines_json
 WHERE 0;

CREATE TRIGGER voucher_entry_insert INSTEAD OF INSERT ON voucher_entry
BEGIN
    SELECT RAISE(ABORT, 'a voucher needs at least two lines')
     WHERE coalesce(json_array_length(NEW.lines_json), 0) < 2;
    SELECT RAISE(ABORT, 'voucher lines do not balance')
     WHERE (SELECT total(json_extract(value, '$.debit')) - total(json_extract(value, '$.credit'))
              FROM json_each(NEW.lines_json)) <> 0;
    INSERT INTO voucher (year_id, voucher_no, date, type, mode, narration, void,
                         created_by, created_at, source_ref, import_flags)
    VALUES (NEW.year_id, NEW.voucher_no, NEW.date, NEW.type, NEW.mode, coalesce(NEW.narration, ''), 0,
            NEW.created_by, NEW.created_at, NEW.source_ref, NEW.import_flags);
    INSERT INTO voucher_line (voucher_id, account_code, debit_paise, credit_paise)
    SELECT (SELECT id FROM voucher WHERE year_id = NEW.year_id AND voucher_no = NEW.voucher_no),
           json_extract(value, '$.account'), json_extract(value, '$.debit'), json_extract(value, '$.credit')
      FROM json_each(NEW.lines_json)
     ORDER BY key;
END;
