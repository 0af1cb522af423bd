-- The receipts statement prints a period's valid payments by mode and by day, and what they
-- allocated by due category and by the subject of the due's group. Summed afresh, a month on a
-- large centre reads some fifteen thousand allocations and looks up each one's due, enrolment and
-- group, several times longer than drawing its two pages. The days and categories are kept already
-- (kept_year_sums); these tables keep the rest the same way, in whole cents, by triggers that run
-- in the same transaction as every write to the rows they read, whichever code makes it (services,
-- imports, a restored older backup brought up to date by this script). A row stands for an
-- aggregate over the stored rows, with the same filters and inner joins the sums had: a key whose
-- count fell to zero is left at zero, and readers skip it. Each trigger takes out what the old row
-- brought and puts in what the new one brings, against the other tables as they stand.
-- Lower-case names: derived data, kept for a hot path.

-- Run again over a database that has them (an older revision recorded over a newer schema), it
-- makes them anew from the rows.
DROP TRIGGER IF EXISTS trg_paiements_modes_ajout;
DROP TRIGGER IF EXISTS trg_paiements_modes_retrait;
DROP TRIGGER IF EXISTS trg_paiements_modes_modif;
DROP TRIGGER IF EXISTS trg_paiements_matieres_modif;
DROP TRIGGER IF EXISTS trg_affectations_matieres_ajout;
DROP TRIGGER IF EXISTS trg_affectations_matieres_retrait;
DROP TRIGGER IF EXISTS trg_affectations_matieres_modif;
DROP TRIGGER IF EXISTS trg_echeances_matieres_ajout;
DROP TRIGGER IF EXISTS trg_echeances_matieres_retrait;
DROP TRIGGER IF EXISTS trg_echeances_matieres_modif;
DROP TRIGGER IF EXISTS trg_inscriptions_groupes_matieres_ajout;
DROP TRIGGER IF EXISTS trg_inscriptions_groupes_matieres_retrait;
DROP TRIGGER IF EXISTS trg_inscriptions_groupes_matieres_modif;
DROP TRIGGER IF EXISTS trg_groupes_scolaires_matieres_ajout;
DROP TRIGGER IF EXISTS trg_groupes_scolaires_matieres_retrait;
DROP TRIGGER IF EXISTS trg_groupes_scolaires_matieres_modif;
DROP TABLE IF EXISTS "TOTAUX_PAIEMENTS_JOUR_MODE";
DROP TABLE IF EXISTS "TOTAUX_AFFECTATIONS_JOUR_MATIERE";

CREATE TABLE "TOTAUX_PAIEMENTS_JOUR_MODE" (
    jour DATE NOT NULL,
    mode_paiement_id INTEGER NOT NULL,
    montant_centimes INTEGER NOT NULL,
    paiements INTEGER NOT NULL,
    CONSTRAINT pk_TOTAUX_PAIEMENTS_JOUR_MODE PRIMARY KEY (jour, mode_paiement_id)
);

CREATE TABLE "TOTAUX_AFFECTATIONS_JOUR_MATIERE" (
    jour DATE NOT NULL,
    matiere_id INTEGER NOT NULL,
    montant_centimes INTEGER NOT NULL,
    affectations INTEGER NOT NULL,
    CONSTRAINT pk_TOTAUX_AFFECTATIONS_JOUR_MATIERE PRIMARY KEY (jour, matiere_id)
);

-- The sums of the rows already stored, each amount rounded to the cent as every other sum in SQL
-- reads it.
INSERT INTO "TOTAUX_PAIEMENTS_JOUR_MODE" (jour, mode_paiement_id, montant_centimes, paiements)
SELECT date_paiement, mode_paiement_id, SUM(CAST(ROUND(montant * 100) AS INTEGER)), COUNT(*)
FROM "PAIEMENTS" WHERE statut = 'VALIDE' GROUP BY date_paiement, mode_paiement_id;

INSERT INTO "TOTAUX_AFFECTATIONS_JOUR_MATIERE" (jour, matiere_id, montant_centimes, affectations)
SELECT p.date_paiement, g.matiere_id, SUM(CAST(ROUND(a.montant * 100) AS INTEGER)), COUNT(*)
FROM "AFFECTATIONS_PAIEMENTS" a
JOIN "PAIEMENTS" p ON p.id = a.paiement_id
JOIN "ECHEANCES" e ON e.id = a.echeance_id
JOIN "INSCRIPTIONS_GROUPES" ig ON ig.id = e.inscription_groupe_id
JOIN "GROUPES_SCOLAIRES" g ON g.id = ig.groupe_id
WHERE p.statut = 'VALIDE'
GROUP BY p.date_paiement, g.matiere_id;

-- ---- payments: the day's sum by mode, and what their allocations bring to their subjects ----------

CREATE TRIGGER trg_paiements_modes_ajout AFTER INSERT ON "PAIEMENTS"
BEGIN
    INSERT INTO "TOTAUX_PAIEMENTS_JOUR_MODE" (jour, mode_paiement_id, montant_centimes, paiements)
    SELECT NEW.date_paiement, NEW.mode_paiement_id, CAST(ROUND(NEW.montant * 100) AS INTEGER), 1
    WHERE NEW.statut = 'VALIDE'
    ON CONFLICT (jour, mode_paiement_id) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                      paiements = paiements + excluded.paiements;
    INSERT INTO "TOTAUX_AFFECTATIONS_JOUR_MATIERE" (jour, matiere_id, montant_centimes, affectations)
    SELECT NEW.date_paiement, g.matiere_id, SUM(CAST(ROUND(a.montant * 100) AS INTEGER)), COUNT(*)
    FROM "AFFECTATIONS_PAIEMENTS" a JOIN "ECHEANCES" e ON e.id = a.echeance_id
    JOIN "INSCRIPTIONS_GROUPES" ig ON ig.id = e.inscription_groupe_id JOIN "GROUPES_SCOLAIRES" g ON g.id = ig.groupe_id
    WHERE a.paiement_id = NEW.id AND NEW.statut = 'VALIDE' GROUP BY g.matiere_id
    ON CONFLICT (jour, matiere_id) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                affectations = affectations + excluded.affectations;
END;

CREATE TRIGGER trg_paiements_modes_retrait AFTER DELETE ON "PAIEMENTS"
BEGIN
    INSERT INTO "TOTAUX_PAIEMENTS_JOUR_MODE" (jour, mode_paiement_id, montant_centimes, paiements)
    SELECT OLD.date_paiement, OLD.mode_paiement_id, -CAST(ROUND(OLD.montant * 100) AS INTEGER), -1
    WHERE OLD.statut = 'VALIDE'
    ON CONFLICT (jour, mode_paiement_id) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                      paiements = paiements + excluded.paiements;
    INSERT INTO "TOTAUX_AFFECTATIONS_JOUR_MATIERE" (jour, matiere_id, montant_centimes, affectations)
    SELECT OLD.date_paiement, g.matiere_id, -SUM(CAST(ROUND(a.montant * 100) AS INTEGER)), -COUNT(*)
    FROM "AFFECTATIONS_PAIEMENTS" a JOIN "ECHEANCES" e ON e.id = a.echeance_id
    JOIN "INSCRIPTIONS_GROUPES" ig ON ig.id = e.inscription_groupe_id JOIN "GROUPES_SCOLAIRES" g ON g.id = ig.groupe_id
    WHERE a.paiement_id = OLD.id AND OLD.statut = 'VALIDE' GROUP BY g.matiere_id
    ON CONFLICT (jour, matiere_id) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                affectations = affectations + excluded.affectations;
END;

CREATE TRIGGER trg_paiements_modes_modif AFTER UPDATE OF date_paiement, montant, statut, mode_paiement_id ON "PAIEMENTS"
WHEN OLD.date_paiement IS NOT NEW.date_paiement OR OLD.montant IS NOT NEW.montant
     OR OLD.statut IS NOT NEW.statut OR OLD.mode_paiement_id IS NOT NEW.mode_paiement_id
BEGIN
    INSERT INTO "TOTAUX_PAIEMENTS_JOUR_MODE" (jour, mode_paiement_id, montant_centimes, paiements)
    SELECT OLD.date_paiement, OLD.mode_paiement_id, -CAST(ROUND(OLD.montant * 100) AS INTEGER), -1
    WHERE OLD.statut = 'VALIDE'
    ON CONFLICT (jour, mode_paiement_id) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                      paiements = paiements + excluded.paiements;
    INSERT INTO "TOTAUX_PAIEMENTS_JOUR_MODE" (jour, mode_paiement_id, montant_centimes, paiements)
    SELECT NEW.date_paiement, NEW.mode_paiement_id, CAST(ROUND(NEW.montant * 100) AS INTEGER), 1
    WHERE NEW.statut = 'VALIDE'
    ON CONFLICT (jour, mode_paiement_id) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                      paiements = paiements + excluded.paiements;
END;

CREATE TRIGGER trg_paiements_matieres_modif AFTER UPDATE OF id, date_paiement, statut ON "PAIEMENTS"
WHEN OLD.id IS NOT NEW.id OR OLD.date_paiement IS NOT NEW.date_paiement OR OLD.statut IS NOT NEW.statut
BEGIN
    INSERT INTO "TOTAUX_AFFECTATIONS_JOUR_MATIERE" (jour, matiere_id, montant_centimes, affectations)
    SELECT OLD.date_paiement, g.matiere_id, -SUM(CAST(ROUND(a.montant * 100) AS INTEGER)), -COUNT(*)
    FROM "AFFECTATIONS_PAIEMENTS" a JOIN "ECHEANCES" e ON e.id = a.echeance_id
    JOIN "INSCRIPTIONS_GROUPES" ig ON ig.id = e.inscription_groupe_id JOIN "GROUPES_SCOLAIRES" g ON g.id = ig.groupe_id
    WHERE a.paiement_id = OLD.id AND OLD.statut = 'VALIDE' GROUP BY g.matiere_id
    ON CONFLICT (jour, matiere_id) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                affectations = affectations + excluded.affectations;
    INSERT INTO "TOTAUX_AFFECTATIONS_JOUR_MATIERE" (jour, matiere_id, montant_centimes, affectations)
    SELECT NEW.date_paiement, g.matiere_id, SUM(CAST(ROUND(a.montant * 100) AS INTEGER)), COUNT(*)
    FROM "AFFECTATIONS_PAIEMENTS" a JOIN "ECHEANCES" e ON e.id = a.echeance_id
    JOIN "INSCRIPTIONS_GROUPES" ig ON ig.id = e.inscription_groupe_id JOIN "GROUPES_SCOLAIRES" g ON g.id = ig.groupe_id
    WHERE a.paiement_id = NEW.id AND NEW.statut = 'VALIDE' GROUP BY g.matiere_id
    ON CONFLICT (jour, matiere_id) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                affectations = affectations + excluded.affectations;
END;

-- ---- allocations: their valid payment's day, their due's group's subject ----------------------------

CREATE TRIGGER trg_affectations_matieres_ajout AFTER INSERT ON "AFFECTATIONS_PAIEMENTS"
BEGIN
    INSERT INTO "TOTAUX_AFFECTATIONS_JOUR_MATIERE" (jour, matiere_id, montant_centimes, affectations)
    SELECT p.date_paiement, g.matiere_id, CAST(ROUND(NEW.montant * 100) AS INTEGER), 1
    FROM "PAIEMENTS" p, "ECHEANCES" e, "INSCRIPTIONS_GROUPES" ig, "GROUPES_SCOLAIRES" g
    WHERE p.id = NEW.paiement_id AND p.statut = 'VALIDE' AND e.id = NEW.echeance_id
      AND ig.id = e.inscription_groupe_id AND g.id = ig.groupe_id
    ON CONFLICT (jour, matiere_id) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                affectations = affectations + excluded.affectations;
END;

CREATE TRIGGER trg_affectations_matieres_retrait AFTER DELETE ON "AFFECTATIONS_PAIEMENTS"
BEGIN
    INSERT INTO "TOTAUX_AFFECTATIONS_JOUR_MATIERE" (jour, matiere_id, montant_centimes, affectations)
    SELECT p.date_paiement, g.matiere_id, -CAST(ROUND(OLD.montant * 100) AS INTEGER), -1
    FROM "PAIEMENTS" p, "ECHEANCES" e, "INSCRIPTIONS_GROUPES" ig, "GROUPES_SCOLAIRES" g
    WHERE p.id = OLD.paiement_id AND p.statut = 'VALIDE' AND e.id = OLD.echeance_id
      AND ig.id = e.inscription_groupe_id AND g.id = ig.groupe_id
    ON CONFLICT (jour, matiere_id) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                affectations = affectations + excluded.affectations;
END;

CREATE TRIGGER trg_affectations_matieres_modif AFTER UPDATE OF paiement_id, echeance_id, montant ON "AFFECTATIONS_PAIEMENTS"
WHEN OLD.paiement_id IS NOT NEW.paiement_id OR OLD.echeance_id IS NOT NEW.echeance_id
     OR OLD.montant IS NOT NEW.montant
BEGIN
    INSERT INTO "TOTAUX_AFFECTATIONS_JOUR_MATIERE" (jour, matiere_id, montant_centimes, affectations)
    SELECT p.date_paiement, g.matiere_id, -CAST(ROUND(OLD.montant * 100) AS INTEGER), -1
    FROM "PAIEMENTS" p, "ECHEANCES" e, "INSCRIPTIONS_GROUPES" ig, "GROUPES_SCOLAIRES" g
    WHERE p.id = OLD.paiement_id AND p.statut = 'VALIDE' AND e.id = OLD.echeance_id
      AND ig.id = e.inscription_groupe_id AND g.id = ig.groupe_id
    ON CONFLICT (jour, matiere_id) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                affectations = affectations + excluded.affectations;
    INSERT INTO "TOTAUX_AFFECTATIONS_JOUR_MATIERE" (jour, matiere_id, montant_centimes, affectations)
    SELECT p.date_paiement, g.matiere_id, CAST(ROUND(NEW.montant * 100) AS INTEGER), 1
    FROM "PAIEMENTS" p, "ECHEANCES" e, "INSCRIPTIONS_GROUPES" ig, "GROUPES_SCOLAIRES" g
    WHERE p.id = NEW.paiement_id AND p.statut = 'VALIDE' AND e.id = NEW.echeance_id
      AND ig.id = e.inscription_groupe_id AND g.id = ig.groupe_id
    ON CONFLICT (jour, matiere_id) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                affectations = affectations + excluded.affectations;
END;

-- ---- what decides an allocation's subject: its due's enrolment, the enrolment's group, the group's
-- subject; a change of any moves the allocations it holds ------------------------------------------

CREATE TRIGGER trg_echeances_matieres_ajout AFTER INSERT ON "ECHEANCES"
BEGIN
    INSERT INTO "TOTAUX_AFFECTATIONS_JOUR_MATIERE" (jour, matiere_id, montant_centimes, affectations)
    SELECT p.date_paiement, g.matiere_id, SUM(CAST(ROUND(a.montant * 100) AS INTEGER)), COUNT(*)
    FROM "AFFECTATIONS_PAIEMENTS" a JOIN "PAIEMENTS" p ON p.id = a.paiement_id,
         "INSCRIPTIONS_GROUPES" ig JOIN "GROUPES_SCOLAIRES" g ON g.id = ig.groupe_id
    WHERE a.echeance_id = NEW.id AND p.statut = 'VALIDE' AND ig.id = NEW.inscription_groupe_id
    GROUP BY p.date_paiement, g.matiere_id
    ON CONFLICT (jour, matiere_id) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                affectations = affectations + excluded.affectations;
END;

CREATE TRIGGER trg_echeances_matieres_retrait AFTER DELETE ON "ECHEANCES"
BEGIN
    INSERT INTO "TOTAUX_AFFECTATIONS_JOUR_MATIERE" (jour, matiere_id, montant_centimes, affectations)
    SELECT p.date_paiement, g.matiere_id, -SUM(CAST(ROUND(a.montant * 100) AS INTEGER)), -COUNT(*)
    FROM "AFFECTATIONS_PAIEMENTS" a JOIN "PAIEMENTS" p ON p.id = a.paiement_id,
         "INSCRIPTIONS_GROUPES" ig JOIN "GROUPES_SCOLAIRES" g ON g.id = ig.groupe_id
    WHERE a.echeance_id = OLD.id AND p.statut = 'VALIDE' AND ig.id = OLD.inscription_groupe_id
    GROUP BY p.date_paiement, g.matiere_id
    ON CONFLICT (jour, matiere_id) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                affectations = affectations + excluded.affectations;
END;

CREATE TRIGGER trg_echeances_matieres_modif AFTER UPDATE OF id, inscription_groupe_id ON "ECHEANCES"
WHEN OLD.id IS NOT NEW.id OR OLD.inscription_groupe_id IS NOT NEW.inscription_groupe_id
BEGIN
    INSERT INTO "TOTAUX_AFFECTATIONS_JOUR_MATIERE" (jour, matiere_id, montant_centimes, affectations)
    SELECT p.date_paiement, g.matiere_id, -SUM(CAST(ROUND(a.montant * 100) AS INTEGER)), -COUNT(*)
    FROM "AFFECTATIONS_PAIEMENTS" a JOIN "PAIEMENTS" p ON p.id = a.paiement_id,
         "INSCRIPTIONS_GROUPES" ig JOIN "GROUPES_SCOLAIRES" g ON g.id = ig.groupe_id
    WHERE a.echeance_id = OLD.id AND p.statut = 'VALIDE' AND ig.id = OLD.inscription_groupe_id
    GROUP BY p.date_paiement, g.matiere_id
    ON CONFLICT (jour, matiere_id) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                affectations = affectations + excluded.affectations;
    INSERT INTO "TOTAUX_AFFECTATIONS_JOUR_MATIERE" (jour, matiere_id, montant_centimes, affectations)
    SELECT p.date_paiement, g.matiere_id, SUM(CAST(ROUND(a.montant * 100) AS INTEGER)), COUNT(*)
    FROM "AFFECTATIONS_PAIEMENTS" a JOIN "PAIEMENTS" p ON p.id = a.paiement_id,
         "INSCRIPTIONS_GROUPES" ig JOIN "GROUPES_SCOLAIRES" g ON g.id = ig.groupe_id
    WHERE a.echeance_id = NEW.id AND p.statut = 'VALIDE' AND ig.id = NEW.inscription_groupe_id
    GROUP BY p.date_paiement, g.matiere_id
    ON CONFLICT (jour, matiere_id) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                affectations = affectations + excluded.affectations;
END;

CREATE TRIGGER trg_inscriptions_groupes_matieres_ajout AFTER INSERT ON "INSCRIPTIONS_GROUPES"
BEGIN
    INSERT INTO "TOTAUX_AFFECTATIONS_JOUR_MATIERE" (jour, matiere_id, montant_centimes, affectations)
    SELECT p.date_paiement, g.matiere_id, SUM(CAST(ROUND(a.montant * 100) AS INTEGER)), COUNT(*)
    FROM "ECHEANCES" e JOIN "AFFECTATIONS_PAIEMENTS" a ON a.echeance_id = e.id
    JOIN "PAIEMENTS" p ON p.id = a.paiement_id, "GROUPES_SCOLAIRES" g
    WHERE e.inscription_groupe_id = NEW.id AND p.statut = 'VALIDE' AND g.id = NEW.groupe_id
    GROUP BY p.date_paiement, g.matiere_id
    ON CONFLICT (jour, matiere_id) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                affectations = affectations + excluded.affectations;
END;

CREATE TRIGGER trg_inscriptions_groupes_matieres_retrait AFTER DELETE ON "INSCRIPTIONS_GROUPES"
BEGIN
    INSERT INTO "TOTAUX_AFFECTATIONS_JOUR_MATIERE" (jour, matiere_id, montant_centimes, affectations)
    SELECT p.date_paiement, g.matiere_id, -SUM(CAST(ROUND(a.montant * 100) AS INTEGER)), -COUNT(*)
    FROM "ECHEANCES" e JOIN "AFFECTATIONS_PAIEMENTS" a ON a.echeance_id = e.id
    JOIN "PAIEMENTS" p ON p.id = a.paiement_id, "GROUPES_SCOLAIRES" g
    WHERE e.inscription_groupe_id = OLD.id AND p.statut = 'VALIDE' AND g.id = OLD.groupe_id
    GROUP BY p.date_paiement, g.matiere_id
    ON CONFLICT (jour, matiere_id) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                affectations = affectations + excluded.affectations;
END;

CREATE TRIGGER trg_inscriptions_groupes_matieres_modif AFTER UPDATE OF id, groupe_id ON "INSCRIPTIONS_GROUPES"
WHEN OLD.id IS NOT NEW.id OR OLD.groupe_id IS NOT NEW.groupe_id
BEGIN
    INSERT INTO "TOTAUX_AFFECTATIONS_JOUR_MATIERE" (jour, matiere_id, montant_centimes, affectations)
    SELECT p.date_paiement, g.matiere_id, -SUM(CAST(ROUND(a.montant * 100) AS INTEGER)), -COUNT(*)
    FROM "ECHEANCES" e JOIN "AFFECTATIONS_PAIEMENTS" a ON a.echeance_id = e.id
    JOIN "PAIEMENTS" p ON p.id = a.paiement_id, "GROUPES_SCOLAIRES" g
    WHERE e.inscription_groupe_id = OLD.id AND p.statut = 'VALIDE' AND g.id = OLD.groupe_id
    GROUP BY p.date_paiement, g.matiere_id
    ON CONFLICT (jour, matiere_id) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                affectations = affectations + excluded.affectations;
    INSERT INTO "TOTAUX_AFFECTATIONS_JOUR_MATIERE" (jour, matiere_id, montant_centimes, affectations)
    SELECT p.date_paiement, g.matiere_id, SUM(CAST(ROUND(a.montant * 100) AS INTEGER)), COUNT(*)
    FROM "ECHEANCES" e JOIN "AFFECTATIONS_PAIEMENTS" a ON a.echeance_id = e.id
    JOIN "PAIEMENTS" p ON p.id = a.paiement_id, "GROUPES_SCOLAIRES" g
    WHERE e.inscription_groupe_id = NEW.id AND p.statut = 'VALIDE' AND g.id = NEW.groupe_id
    GROUP BY p.date_paiement, g.matiere_id
    ON CONFLICT (jour, matiere_id) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                affectations = affectations + excluded.affectations;
END;

CREATE TRIGGER trg_groupes_scolaires_matieres_ajout AFTER INSERT ON "GROUPES_SCOLAIRES"
BEGIN
    INSERT INTO "TOTAUX_AFFECTATIONS_JOUR_MATIERE" (jour, matiere_id, montant_centimes, affectations)
    SELECT p.date_paiement, NEW.matiere_id, SUM(CAST(ROUND(a.montant * 100) AS INTEGER)), COUNT(*)
    FROM "INSCRIPTIONS_GROUPES" ig JOIN "ECHEANCES" e ON e.inscription_groupe_id = ig.id
    JOIN "AFFECTATIONS_PAIEMENTS" a ON a.echeance_id = e.id JOIN "PAIEMENTS" p ON p.id = a.paiement_id
    WHERE ig.groupe_id = NEW.id AND p.statut = 'VALIDE' GROUP BY p.date_paiement
    ON CONFLICT (jour, matiere_id) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                affectations = affectations + excluded.affectations;
END;

CREATE TRIGGER trg_groupes_scolaires_matieres_retrait AFTER DELETE ON "GROUPES_SCOLAIRES"
BEGIN
    INSERT INTO "TOTAUX_AFFECTATIONS_JOUR_MATIERE" (jour, matiere_id, montant_centimes, affectations)
    SELECT p.date_paiement, OLD.matiere_id, -SUM(CAST(ROUND(a.montant * 100) AS INTEGER)), -COUNT(*)
    FROM "INSCRIPTIONS_GROUPES" ig JOIN "ECHEANCES" e ON e.inscription_groupe_id = ig.id
    JOIN "AFFECTATIONS_PAIEMENTS" a ON a.echeance_id = e.id JOIN "PAIEMENTS" p ON p.id = a.paiement_id
    WHERE ig.groupe_id = OLD.id AND p.statut = 'VALIDE' GROUP BY p.date_paiement
    ON CONFLICT (jour, matiere_id) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                affectations = affectations + excluded.affectations;
END;

CREATE TRIGGER trg_groupes_scolaires_matieres_modif AFTER UPDATE OF id, matiere_id ON "GROUPES_SCOLAIRES"
WHEN OLD.id IS NOT NEW.id OR OLD.matiere_id IS NOT NEW.matiere_id
BEGIN
    INSERT INTO "TOTAUX_AFFECTATIONS_JOUR_MATIERE" (jour, matiere_id, montant_centimes, affectations)
    SELECT p.date_paiement, OLD.matiere_id, -SUM(CAST(ROUND(a.montant * 100) AS INTEGER)), -COUNT(*)
    FROM "INSCRIPTIONS_GROUPES" ig JOIN "ECHEANCES" e ON e.inscription_groupe_id = ig.id
    JOIN "AFFECTATIONS_PAIEMENTS" a ON a.echeance_id = e.id JOIN "PAIEMENTS" p ON p.id = a.paiement_id
    WHERE ig.groupe_id = OLD.id AND p.statut = 'VALIDE' GROUP BY p.date_paiement
    ON CONFLICT (jour, matiere_id) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                affectations = affectations + excluded.affectations;
    INSERT INTO "TOTAUX_AFFECTATIONS_JOUR_MATIERE" (jour, matiere_id, montant_centimes, affectations)
    SELECT p.date_paiement, NEW.matiere_id, SUM(CAST(ROUND(a.montant * 100) AS INTEGER)), COUNT(*)
    FROM "INSCRIPTIONS_GROUPES" ig JOIN "ECHEANCES" e ON e.inscription_groupe_id = ig.id
    JOIN "AFFECTATIONS_PAIEMENTS" a ON a.echeance_id = e.id JOIN "PAIEMENTS" p ON p.id = a.paiement_id
    WHERE ig.groupe_id = NEW.id AND p.statut = 'VALIDE' GROUP BY p.date_paiement
    ON CONFLICT (jour, matiere_id) DO UPDATE SET montant_centimes = montant_centimes + excluded.montant_centimes,
                                                affectations = affectations + excluded.affectations;
END;
