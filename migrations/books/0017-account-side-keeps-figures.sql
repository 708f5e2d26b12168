-- A change of an account's normal side changes no year's figures. Openings
-- are kept on the normal side, so when the side changes the non-zero
-- openings of the open years other than the one saved with the account are
-- negated, before the account row changes and each logged as an opening
-- update. A closed year's row is never touched (its guard refuses any update
-- of it), so the change of side is refused while a closed year holds a
-- non-zero opening for the account. The year saved with the account gets
-- only the opening given: one entry, not a negation and then a second change.

DROP TRIGGER account_entry_insert;

CREATE TRIGGER account_entry_insert INSTEAD OF INSERT ON account_entry
BEGIN
    SELECT RAISE(ABORT, 'account code already exists')
     WHERE NEW.is_new = 1 AND EXISTS (SELECT 1 FROM account WHERE code = NEW.code);
    SELECT RAISE(ABORT, 'account not found')
     WHERE NEW.is_new = 0 AND NOT EXISTS (SELECT 1 FROM account WHERE code = NEW.code);
    SELECT RAISE(ABORT, 'account group missing')
     WHERE NEW.acc_group IS NULL;
    SELECT RAISE(ABORT, 'year is closed')
     WHERE NEW.is_new = 0
       AND NEW.normal_side IS NOT (SELECT normal_side FROM account WHERE code = NEW.code)
       AND EXISTS (SELECT 1 FROM opening_balance ob JOIN financial_year fy ON fy.id = ob.year_id
                    WHERE ob.account_code = NEW.code AND ob.amount_paise <> 0 AND fy.status = 'closed');
    UPDATE opening_balance SET amount_paise = -amount_paise
     WHERE NEW.is_new = 0
       AND NEW.normal_side IS NOT (SELECT normal_side FROM account WHERE code = NEW.code)
       AND account_code = NEW.code
       AND year_id IS NOT NEW.year_id
       AND amount_paise <> 0
       AND year_id IN (SELECT id FROM financial_year WHERE status = 'open');
    INSERT INTO account (code, name_gu, name_en, narration_gu, narration_en, grp, placement, normal_side, active,
                         acc_group)
    SELECT NEW.code, NEW.name_gu, NEW.name_en, coalesce(NEW.narration_gu, ''), coalesce(NEW.narration_en, ''),
           CASE NEW.acc_group
               WHEN 'income' THEN 'income' WHEN 'expense' THEN 'expense'
               WHEN 'capital' THEN 'fund' WHEN 'funds' THEN 'fund' WHEN 'loans' THEN 'fund'
               WHEN 'creditors' THEN 'fund' WHEN 'depositsReceived' THEN 'fund'
               WHEN 'fixedAssets' THEN 'asset' WHEN 'investments' THEN 'bank' WHEN 'depositsPaid' THEN 'asset'
               WHEN 'debtors' THEN 'asset' WHEN 'bank' THEN 'bank' WHEN 'cash' THEN 'cash'
               WHEN 'liquid' THEN 'asset' END,
           CASE NEW.acc_group
               WHEN 'capital' THEN 'fund' WHEN 'funds' THEN 'fund' WHEN 'loans' THEN 'liability'
               WHEN 'creditors' THEN 'liability' WHEN 'depositsReceived' THEN 'liability'
               WHEN 'fixedAssets' THEN 'fixedAsset' WHEN 'depositsPaid' THEN 'receivable'
               WHEN 'debtors' THEN 'receivable' WHEN 'liquid' THEN 'receivable' END,
           NEW.normal_side, 1, NEW.acc_group
     WHERE NEW.is_new = 1;
    UPDATE account
       SET name_gu = NEW.name_gu, name_en = NEW.name_en,
           narration_gu = coalesce(NEW.narration_gu, ''), narration_en = coalesce(NEW.narration_en, ''),
           acc_group = NEW.acc_group,
           grp = CASE NEW.acc_group
               WHEN 'income' THEN 'income' WHEN 'expense' THEN 'expense'
               WHEN 'capital' THEN 'fund' WHEN 'funds' THEN 'fund' WHEN 'loans' THEN 'fund'
               WHEN 'creditors' THEN 'fund' WHEN 'depositsReceived' THEN 'fund'
               WHEN 'fixedAssets' THEN 'asset' WHEN 'investments' THEN 'bank' WHEN 'depositsPaid' THEN 'asset'
               WHEN 'debtors' THEN 'asset' WHEN 'bank' THEN 'bank' WHEN 'cash' THEN 'cash'
               WHEN 'liquid' THEN 'asset' END,
           placement = CASE NEW.acc_group
               WHEN 'capital' THEN 'fund' WHEN 'funds' THEN 'fund' WHEN 'loans' THEN 'liability'
               WHEN 'creditors' THEN 'liability' WHEN 'depositsReceived' THEN 'liability'
               WHEN 'fixedAssets' THEN 'fixedAsset' WHEN 'depositsPaid' THEN 'receivable'
               WHEN 'debtors' THEN 'receivable' WHEN 'liquid' THEN 'receivable' END,
           normal_side = NEW.normal_side
     WHERE NEW.is_new = 0 AND code = NEW.code;
    UPDATE opening_balance SET amount_paise = NEW.opening_paise
     WHERE NEW.year_id IS NOT NULL AND year_id = NEW.year_id AND account_code = NEW.code
       AND amount_paise IS NOT NEW.opening_paise;
    INSERT INTO opening_balance (year_id, account_code, amount_paise)
    SELECT NEW.year_id, NEW.code, NEW.opening_paise
     WHERE NEW.year_id IS NOT NULL
       AND NOT EXISTS (SELECT 1 FROM opening_balance WHERE year_id = NEW.year_id AND account_code = NEW.code);
END;
